#pragma once

#include "platform/core/object.hpp"
#include "platform/widgets/ui.hpp"

#include <string>

/// Writes `baseText` followed by zero to `maxDots` dots into a label, one more dot every
/// `dotInterval` seconds of real time, then starts over. The label is its own object's
/// unless one is set.
class loadingtext final : public platform::Component {
public:
    platform::Ref<platform::Text> label;
    std::string baseText = "Loading";
    int maxDots = 3;
    float dotInterval = 0.4f;

    void Start() override;
    void Update() override;

private:
    void Show();
    float m_elapsed = 0.0f;
    int m_dots = 0;
};
