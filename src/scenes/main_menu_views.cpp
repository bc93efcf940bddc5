#include "scenes/main_menu_views.hpp"

#include "platform/core/tween.hpp"
#include "platform/core/world.hpp"
#include "platform/widgets/number_text.hpp"

#include <algorithm>

namespace scenes::main_menu {

using namespace platform;

void DialogPop::OnEnable() {
    if (CanvasGroup* g = group.get()) {
        g->alpha = 0.0f;
        const Ref<CanvasGroup> target(g);
        world().tweens().Value(*g, 0.0f, 1.0f, 0.18f, [target](float a) {
            if (CanvasGroup* c = target.get()) {
                c->alpha = a;
            }
        });
    }
    if (GameObject* b = body.get()) {
        b->localScale = {0.9f, 0.9f};
        world().tweens().Scale(*b, {1.0f, 1.0f}, 0.2f).SetEase(Ease::OutBack);
    }
}

void DialogPop::Bind(Animator& animator, float seconds) {
    const Ref<DialogPop> self(this);
    animator.AddTrigger("close", [self, seconds] {
        DialogPop* pop = self.get();
        if (pop == nullptr) {
            return;
        }
        if (CanvasGroup* g = pop->group.get()) {
            const Ref<CanvasGroup> target(g);
            pop->world().tweens().Value(*g, g->alpha, 0.0f, seconds * 0.9f, [target](float a) {
                if (CanvasGroup* c = target.get()) {
                    c->alpha = a;
                }
            });
        }
        if (GameObject* b = pop->body.get()) {
            pop->world().tweens().Scale(*b, {0.92f, 0.92f}, seconds * 0.9f);
        }
    });
}

void SwitchView::Update() {
    if (Image* i = image.get(); i != nullptr && read) {
        i->sprite = read() ? onSprite : offSprite;
    }
}

void MirrorText::Update() {
    const Text* from = source.get();
    Text* to = target.get();
    if (from != nullptr && to != nullptr) {
        to->text = prefix + from->text;
    }
}

void SelectionView::Update() {
    GameObject* mark = highlight.get();
    if (mark == nullptr || !selected) {
        return;
    }
    const int index = selected();
    if (index < 0 || static_cast<std::size_t>(index) >= items.size() || !items[static_cast<std::size_t>(index)]) {
        mark->SetActive(false);
        return;
    }
    mark->SetActive(true);
    mark->anchoredPosition = items[static_cast<std::size_t>(index)]->anchoredPosition;
}

void AchievementsView::Update() {
    for (const Achievement& row : rows) {
        const int value = row.progress ? std::clamp(row.progress(), 0, row.goal) : 0;
        const bool reached = value >= row.goal;
        if (Text* label = row.progressLabel.get()) {
            label->text = reached ? "DONE" : Grouped(value) + " / " + Grouped(row.goal);
        }
        if (Image* medal = row.medal.get()) {
            medal->color = reached ? Color::White() : Color{0.45f, 0.45f, 0.5f, 0.8f};
        }
    }
}

}  // namespace scenes::main_menu
