/*
 * Holds one pending action and shows the root while it waits; either answer drops the action and
 * hides the root.
 */
#include "platform/widgets/confirm_dialog.hpp"

#include "platform/core/world.hpp"

namespace platform {

void ConfirmDialog::Ask(std::string question, std::function<void()> onYes) {
    m_question = std::move(question);
    m_onYes = std::move(onYes);
    if (Text* t = message.get()) {
        t->text = m_question;
    }
    gameObject().SetActive(true);
    world().MarkBusy();
}

void ConfirmDialog::Confirm() {
    if (!IsOpen()) {
        return;
    }
    // Taken out and cleared before it runs, so an action that calls Ask keeps its new question
    // open.
    std::function<void()> action = std::move(m_onYes);
    m_onYes = nullptr;
    gameObject().SetActive(false);
    if (action) {
        action();
    }
}

void ConfirmDialog::Cancel() {
    m_onYes = nullptr;
    gameObject().SetActive(false);
}

bool ConfirmDialog::IsOpen() const noexcept { return gameObject().ActiveSelf(); }

}  // namespace platform
