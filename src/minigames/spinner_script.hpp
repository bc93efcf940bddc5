#pragma once

#include "menu/pending_prize.hpp"
#include "platform/core/object.hpp"
#include "platform/core/task.hpp"
#include "platform/widgets/ui.hpp"

/// The free prize wheel: one spin per opening of the spin screen. The wheel turns fast, slows
/// at a fixed rate and stops; the needle then reads the prize under it and `CollectPrize`
/// credits it to the coins.
class SpinnerScript final : public platform::Component, public PendingPrize {
public:
    /// Each opening of the screen: one spin allowed, and the wheel's base slides in.
    void OnEnable() override;
    /// Turns the wheel by the current step while it spins.
    void Update() override;
    /// A spin cut short by the screen closing is abandoned: the wheel stops where it is and
    /// pays nothing, so the next opening starts from rest with one fresh spin.
    void OnDisable() override;

    void SpinNow();
    platform::Task StopSpin();
    void ShowPrize(int prize);
    void CollectPrize() override;
    /// Whether a prize is showing that has not been collected yet.
    [[nodiscard]] bool PrizeWaiting() const noexcept override { return m_prizeWaiting; }

    // Scene data.
    platform::Ref<platform::GameObject> InnerSpinner;
    float RotateGap = 10.0f;
    bool StartRotation = false;
    platform::Ref<platform::GameObject> SpinnerBase;
    bool canspin = false;
    platform::Ref<platform::Animator> closeButton;
    int Showad = 1;
    bool TriggerDetectNow = false;
    platform::Ref<platform::Text> SpinPrize;
    platform::Ref<platform::Text> SpinPrize2;
    int prizeGot = 0;

private:
    bool m_prizeWaiting = false;
};
