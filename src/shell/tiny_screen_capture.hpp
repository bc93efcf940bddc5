#pragma once

#include "platform/core/object.hpp"

/// Screen-capture hook of the kit; nothing is captured.
class TinyScreenCapture final : public platform::Component {};
