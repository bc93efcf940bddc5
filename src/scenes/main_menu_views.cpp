/*
 * Keeps the menu's widgets in step with the state behind them. DialogPop acts when a dialog opens
 * or closes, SwitchView and AchievementsView write once at the start and again on Refresh, and
 * SettingsColumns and SelectionView look at the state every frame. Widgets are held as Ref and
 * fetched again before each use, so one that is gone is skipped.
 */
#include "scenes/main_menu_views.hpp"

#include "platform/core/tween.hpp"
#include "platform/core/world.hpp"
#include "platform/widgets/number_text.hpp"

#include <algorithm>

namespace scenes::main_menu {

using namespace platform;

// Sets the start values before the tweens begin, because a close leaves the dialog transparent and
// at 0.92 of its size. Without the reset it would open from there.
void DialogPop::OnEnable() {
    if (CanvasGroup* g = group.get()) {
        g->alpha = 0.0f;
        // The tween keeps a Ref and not the raw pointer, so a step that runs after the group is
        // gone does nothing.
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

// Only registers the handler; the tweens start when the trigger fires. The handler does not
// deactivate the object, so whoever fires "close" also has to hide it.
void DialogPop::Bind(Animator& animator, float seconds) {
    const Ref<DialogPop> self(this);
    animator.AddTrigger("close", [self, seconds] {
        DialogPop* pop = self.get();
        if (pop == nullptr) {
            return;
        }
        if (CanvasGroup* g = pop->group.get()) {
            const Ref<CanvasGroup> target(g);
            // Starts from the current alpha, so closing a half-open dialog does not flash to full
            // first. The tweens take nine tenths of the time: for 0.4 seconds they end at 0.36,
            // just before the close is over.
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

void SwitchView::Refresh() {
    if (Image* i = image.get(); i != nullptr && read) {
        i->sprite = read() ? onSprite : offSprite;
    }
}

// Positions are recorded now, so add rows before anything moves them. The last object that is not
// null sets the row's height in Apply, so pass the switch last.
void SettingsColumns::AddRow(const std::vector<GameObject*>& parts) {
    std::vector<Part> row;
    for (GameObject* o : parts) {
        if (o != nullptr) {
            row.push_back(Part{o, o->anchoredPosition});
        }
    }
    m_rows.push_back(std::move(row));
}

void SettingsColumns::Update() {
    const float points = world().PointsPerUnit();
    // Only once the panel has come to rest on screen: the wider panel would show beside the
    // screen where the layout's one rests out of sight.
    const GameObject* p = panel.get();
    const bool shown = p != nullptr && std::abs(p->anchoredPosition.x) < 1.0f && std::abs(p->anchoredPosition.y) < 1.0f;
    // A row of 70 units at 0.5 points per unit is 35 points high, and that is compared with the
    // finger size.
    const bool columns = shown && points > 0.0f && rowPitch * points < platform::EventSystem::kFingerPoints;
    // The starting value -1 matches neither layout, so the first frame applies one and records the
    // original sizes.
    if (static_cast<int>(columns) != m_columns) {
        Apply(columns);
    }
}

void SettingsColumns::Apply(bool columns) {
    GameObject* p = panel.get();
    if (p == nullptr) {
        return;
    }
    if (m_columns < 0) {
        m_panelSize = p->sizeDelta;
        if (const GameObject* close = closeButton.get()) {
            m_closeAt = close->anchoredPosition;
        }
    }
    m_columns = columns ? 1 : 0;
    p->sizeDelta = columns ? Vec2{kWideWidth, m_panelSize.y} : m_panelSize;
    if (GameObject* close = closeButton.get()) {
        // The panel grows equally to both sides, so its corner moves by half the growth: 420 units
        // for a panel that was 1000 wide.
        close->anchoredPosition =
            columns ? Vec2{m_closeAt.x + (kWideWidth - m_panelSize.x) * 0.5f, m_closeAt.y + kCloseRise} : m_closeAt;
    }
    // Rounded up, so an odd row goes left: 7 rows make 4 and 3. Row 5 is then the second on the
    // right, at 302 - 132 = 170.
    const std::size_t perColumn = (m_rows.size() + 1) / 2;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].empty()) {
            continue;
        }
        // The row's own height: that of its last part (the switch).
        const float rowY = m_rows[i].back().laidOut.y;
        const float dx = i < perColumn ? -kColumnOffset : kColumnOffset;
        const float y = kWideTop - kWidePitch * static_cast<float>(i % perColumn);
        for (const Part& part : m_rows[i]) {
            if (GameObject* o = part.object.get()) {
                o->anchoredPosition = columns ? Vec2{part.laidOut.x + dx, y + part.laidOut.y - rowY} : part.laidOut;
            }
        }
    }
    world().MarkBusy();
}

void SelectionView::Update() {
    GameObject* mark = highlight.get();
    if (mark == nullptr || !selected) {
        return;
    }
    const int index = selected();
    // The sign is tested before the cast, since -1 as an unsigned number would be huge.
    if (index < 0 || static_cast<std::size_t>(index) >= items.size() || !items[static_cast<std::size_t>(index)]) {
        mark->SetActive(false);
        return;
    }
    mark->SetActive(true);
    // Copies the position as it is, which is right only while the highlight and the items share a
    // parent and anchors.
    mark->anchoredPosition = items[static_cast<std::size_t>(index)]->anchoredPosition;
}

void AchievementsView::Refresh() {
    for (const Achievement& row : rows) {
        // Clamped so that overshoot reads as reached: 120 of 100 becomes 100 and shows "DONE". A
        // row without a progress function counts as 0. The goal must not be negative, as
        // std::clamp needs ordered bounds.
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
