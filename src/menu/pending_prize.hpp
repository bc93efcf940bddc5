#pragma once

/// A part of a lobby panel that may hold a prize not yet collected (the free spin wheel's):
/// closing the panel collects it.
class PendingPrize {
public:
    virtual ~PendingPrize() = default;
    PendingPrize(const PendingPrize&) = delete;
    PendingPrize& operator=(const PendingPrize&) = delete;

    /// A prize has been won and not yet collected.
    [[nodiscard]] virtual bool PrizeWaiting() const noexcept = 0;
    /// Credits the prize that is waiting.
    virtual void CollectPrize() = 0;

protected:
    PendingPrize() = default;
};
