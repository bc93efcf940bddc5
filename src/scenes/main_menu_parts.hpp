#pragma once

#include "platform/widgets/ui.hpp"
#include "platform/core/world.hpp"

#include <functional>
#include <string>

class Orvex_MainMenu;

/// Pieces of the main menu scene, built in drawing order under one canvas.
namespace scenes::main_menu {

/// Stakes offered at the table: entry fee and prize of each stake button.
struct Stake {
    int fee = 0;
    int prize = 0;
};
inline constexpr Stake kStakes[] = {{50, 300}, {250, 1500}, {1000, 6000}, {5000, 30000}};
inline constexpr int kAvatarCount = 8;

inline constexpr platform::Color kBoxColour = platform::Color::Hex(0x14213D, 0.85f);

/// A bold label (the menu's usual text).
platform::Text* Caption(platform::World& world, platform::GameObject* parent, std::string name, std::string text,
                        platform::Vec2 position, platform::Vec2 size, float fontSize,
                        platform::Color colour = platform::Color::Hex(0xF5EBD7),
                        platform::TextAlign align = platform::TextAlign::Center, bool bold = true);
/// A picture that takes no touches.
platform::GameObject* Decoration(platform::World& world, platform::GameObject* parent, std::string name,
                                 std::string sprite, platform::Vec2 position, platform::Vec2 size,
                                 platform::Color colour = platform::Color::White());
/// A button that runs `action` when clicked.
platform::Button* ActionButton(platform::World& world, platform::GameObject* parent, std::string name,
                               std::string sprite, platform::Vec2 position, platform::Vec2 size, std::string label,
                               float fontSize, std::function<void()> action);
/// A round icon button of the main screen's bottom row at `x`, with a caption under it.
platform::Button* BottomButton(platform::World& world, platform::GameObject* parent, std::string name,
                               std::string icon, float x, std::string caption, std::function<void()> action);
/// The round close button in a panel's top-right corner.
platform::Button* CloseButton(platform::World& world, platform::GameObject* panel, std::string name,
                              std::function<void()> action);
/// A full-canvas dialog root (inactive) with its own dimming layer and a panel; returns the
/// panel. With `closeSeconds` > 0 it pops in on opening and fades on its "close" trigger.
platform::GameObject* Dialog(platform::World& world, platform::GameObject* canvas, std::string name,
                             platform::Vec2 size, std::string title, float closeSeconds);

void BuildMainScreen(platform::World& world, platform::GameObject* canvas, Orvex_MainMenu& menu);
void BuildSlidingPanels(platform::World& world, platform::GameObject* canvas, Orvex_MainMenu& menu);
void BuildDialogs(platform::World& world, platform::GameObject* canvas, Orvex_MainMenu& menu);
/// The statistics panel over the profile panel, and the profile panel's button that opens it.
void BuildStatistics(platform::World& world, platform::GameObject* canvas, Orvex_MainMenu& menu);
/// The online table: the ONLINE button of the main screen, the choice of table and the search screen.
void BuildOnline(platform::World& world, platform::GameObject* canvas, Orvex_MainMenu& menu);
void BuildHiLo(platform::World& world, platform::GameObject* canvas, Orvex_MainMenu& menu);
void BuildSpinWheel(platform::World& world, platform::GameObject* canvas, Orvex_MainMenu& menu);

}  // namespace scenes::main_menu
