#pragma once

/// A stored answer to the consent question.
enum class UserConsent : int {
    Unset = 0,
    Accept = 1,
    Deny = 2,
};
