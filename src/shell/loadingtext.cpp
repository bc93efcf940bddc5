/*
 * Update turns elapsed unscaled time into a dot count, and Show rebuilds the whole label from it.
 */
#include "shell/loadingtext.hpp"

#include "platform/widgets/ui.hpp"
#include "platform/core/world.hpp"

void loadingtext::Start() {
    if (!label) {
        label = GetComponent<platform::Text>();
    }
    Show();
}

void loadingtext::Update() {
    if (dotInterval <= 0.0f) {
        return;
    }
    m_elapsed += world().unscaledDeltaTime();
    world().MarkAnimating();
    // A long frame may owe several dots: 1.0 s at 0.4 s adds two and carries about 0.2 s over.
    while (m_elapsed >= dotInterval) {
        m_elapsed -= dotInterval;
        m_dots = m_dots >= maxDots ? 0 : m_dots + 1;
    }
    Show();
}

void loadingtext::Show() {
    if (platform::Text* text = label.get()) {
        text->text = baseText + std::string(static_cast<std::size_t>(m_dots > 0 ? m_dots : 0), '.');
    }
}
