/*
 * Replays the drop and fade on every enable, aiming at the rest position Awake kept, so repeated
 * showings never drift.
 */
#include "platform/widgets/pop_in.hpp"

#include "platform/core/tween.hpp"

namespace platform {

void PopIn::OnEnable() {
    GameObject& o = gameObject();
    TweenSystem& tweens = world().tweens();
    // A drop cut short may still be moving the object.
    tweens.KillAll(o);
    o.anchoredPosition = m_rest + fromOffset;
    tweens.AnchorPos(o, m_rest, seconds).SetEase(Ease::OutBack).SetUnscaled();
    if (CanvasGroup* g = group.get()) {
        g->alpha = 0.0f;
        const Ref<CanvasGroup> fading = g;
        // The fade ends first: 0.35 s gives 0.21 s.
        tweens.Value(o, 0.0f, 1.0f, seconds * 0.6f, [fading](float a) {
            if (CanvasGroup* cg = fading.get()) {
                cg->alpha = a;
            }
        }).SetUnscaled();
    }
}

PopIn* AddPopIn(GameObject* object, Vec2 fromOffset, float seconds) {
    auto* pop = object->AddComponent<PopIn>();
    pop->fromOffset = fromOffset;
    pop->seconds = seconds;
    pop->group = object->AddComponent<CanvasGroup>();
    return pop;
}

}  // namespace platform
