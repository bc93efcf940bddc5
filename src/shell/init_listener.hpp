#pragma once

/// Listener the splash screen creates and holds while it runs; it carries no state.
class InitListener final {};
