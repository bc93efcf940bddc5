#include "platform/core/fade_input.hpp"

namespace platform {

void FadeInput::Filter(InputState& input, bool blocked, int sceneLoads) {
    m_hidBack = false;
    if (blocked) {
        if (!m_back && !m_tap) {
            m_loads = sceneLoads;
        }
        if (sceneLoads != m_loads) {
            // The scene the presses were made on is gone: they go with it.
            m_back = false;
            m_tap.reset();
            m_loads = sceneLoads;
        }
        m_back = m_back || input.backDown;
        if (input.pointerDown && !m_tap) {
            m_tap = input.pointer;
        }
        if (input.backHeld || input.backDown) {
            m_hidBack = true;
            m_backWasHeld = input.backHeld;
            input.backHeld = input.backDown = false;
        }
        return;
    }
    if (sceneLoads == m_loads) {
        input.backDown = input.backDown || m_back;
        if (m_tap && !input.pointerDown) {
            input.pointerDown = true;
            if (!input.pointerHeld) {
                // Let go during the fade: the tap goes down and up within this frame.
                input.pointer = *m_tap;
                input.pointerUp = true;
            }
        }
    }
    m_back = false;
    m_tap.reset();
}

void FadeInput::Restore(InputState& input) const {
    if (m_hidBack) {
        input.backHeld = m_backWasHeld;
    }
}

}  // namespace platform
