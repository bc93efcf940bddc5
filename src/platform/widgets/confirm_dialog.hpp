#pragma once

#include "platform/core/object.hpp"
#include "platform/widgets/ui.hpp"

#include <functional>
#include <string>

namespace platform {

/// A yes-or-no question over the screen, asked before a step that costs the player something.
/// The component sits on the dialog's root, which is shown only while a question is open.
class ConfirmDialog final : public Component {
public:
    /// Shows `question`; the yes button then runs `onYes` once. A question still open is replaced.
    void Ask(std::string question, std::function<void()> onYes);
    /// The yes button: closes the dialog, then runs the action of the question.
    void Confirm();
    /// The no button and the back key: closes the dialog and runs nothing.
    void Cancel();
    [[nodiscard]] bool IsOpen() const noexcept;
    [[nodiscard]] const std::string& Question() const noexcept { return m_question; }

    /// Where the question is written.
    Ref<Text> message;

private:
    std::string m_question;
    std::function<void()> m_onYes;
};

}  // namespace platform
