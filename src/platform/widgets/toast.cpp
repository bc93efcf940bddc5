/*
 * Show logs the text and hands it to the scene's toast; Post puts it up at full alpha, and Update
 * counts down, fades and hides it.
 */
#include "platform/widgets/toast.hpp"

#include "platform/services/log.hpp"
#include "platform/core/world.hpp"

#include <algorithm>

namespace platform {

Toast* Toast::Current() { return World::Exists() ? World::Current().FindObjectOfType<Toast>() : nullptr; }

void Toast::Show(std::string text, float seconds) {
    Log::Info("Note: " + text);
    if (Toast* toast = Current()) {
        toast->Post(std::move(text), seconds);
    }
}

void Toast::Post(std::string text, float seconds) {
    m_message = std::move(text);
    // Never shorter than the fade, so the note starts opaque: 0.1 s becomes 0.3 s.
    m_left = std::max(seconds, kFadeSeconds);
    if (Text* t = label.get()) {
        t->text = m_message;
    }
    if (CanvasGroup* g = group.get()) {
        g->alpha = 1.0f;
    }
    if (GameObject* b = body.get()) {
        b->SetActive(true);
    }
    world().MarkBusy();
}

void Toast::Update() {
    if (m_left <= 0.0f) {
        return;
    }
    m_left -= world().unscaledDeltaTime();
    world().MarkBusy();
    if (CanvasGroup* g = group.get()) {
        // Clamped to 1 until 0.3 s are left; 0.15 s gives 0.5.
        g->alpha = std::clamp(m_left / kFadeSeconds, 0.0f, 1.0f);
    }
    if (m_left <= 0.0f) {
        m_left = 0.0f;
        if (GameObject* b = body.get()) {
            b->SetActive(false);
        }
    }
}

}  // namespace platform
