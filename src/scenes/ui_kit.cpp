/*
 * Puts together the recurring interface elements out of the platform's objects and components.
 * Most builders go through Picture, add the components they need to the object it returns, and
 * hand back the part a caller will use. Touch handling is settled here too: decorative children
 * are taken out of raycasts so that touches reach the element underneath. The toast and the
 * confirm dialog come with their own canvas and start hidden.
 */
#include "scenes/ui_kit.hpp"

namespace scenes::ui {

using namespace platform;

// The stretch on both axes lets the root follow a screen of another shape than the nominal canvas
// size, which gives the elements pinned to its edges something to follow.
GameObject* Canvas(World& world, std::string name, int sortingOrder) {
    GameObject* canvas = world.Create(std::move(name));
    canvas->sizeDelta = {kCanvasWidth, kCanvasHeight};
    canvas->stretch = {1, 1};
    canvas->sortingOrder = sortingOrder;
    return canvas;
}

// Only sets the anchor and returns the same object, so a call can be wrapped around a builder.
// Position and size stay as they were.
GameObject* Pin(GameObject* object, Vec2 anchor) {
    object->anchor = anchor;
    return object;
}

GameObject* Stretch(GameObject* object, Vec2 axes) {
    object->stretch = axes;
    return object;
}

GameObject* Backdrop(World& world, GameObject* parent, std::string name, std::string sprite, Color color) {
    GameObject* picture = Picture(world, parent, std::move(name), std::move(sprite), {0, 0},
                                  {kCanvasWidth, kCanvasHeight}, color);
    // The size given above is just the nominal canvas. This flag is what asks for the whole screen
    // to be covered.
    picture->cover = true;
    return picture;
}

GameObject* Picture(World& world, GameObject* parent, std::string name, std::string sprite, Vec2 position, Vec2 size,
                    Color color) {
    return &build::Picture(world, parent, std::move(name), std::move(sprite), position, size, color)->gameObject();
}

Button* MakeButton(World& world, GameObject* parent, std::string name, std::string sprite, Vec2 position, Vec2 size,
                   std::string label, float fontSize) {
    return build::LabelledButton(world, parent, std::move(name), std::move(sprite), position, size, std::move(label),
                                 fontSize);
}

// The icon takes 0.6 of the diameter, so the default 110 gives an icon of 66 by 66 centred on its
// base.
Button* IconButton(World& world, GameObject* parent, std::string name, std::string icon, Vec2 position, float diameter) {
    Button* button = MakeButton(world, parent, std::move(name), "ui/round_button", position, {diameter, diameter});
    // The icon lies over the button's own picture, so it must not be a raycast target, or it would
    // take the touches meant for the button.
    Picture(world, &button->gameObject(), "Icon", std::move(icon), {0, 0}, {diameter * 0.6f, diameter * 0.6f})
        ->GetComponent<Image>()
        ->raycastTarget = false;
    return button;
}

GameObject* Panel(World& world, GameObject* parent, std::string name, Vec2 position, Vec2 size, std::string title,
                  std::string sprite) {
    GameObject* panel = Picture(world, parent, std::move(name), std::move(sprite), position, size);
    if (!title.empty()) {
        // The ribbon's centre sits 10 below the panel's top edge, and with a height of 130 it
        // sticks out 55 above it. Its width is capped: a panel 1000 wide gets 800, one 1500 wide
        // gets 900 and not 1200. The title's own limit is narrower, 700 and 800 in these cases,
        // which keeps the text off the ribbon's ends.
        GameObject* ribbon = Picture(world, panel, "Ribbon", "ui/ribbon", {0, size.y * 0.5f - 10.0f},
                                     {std::min(size.x * 0.8f, 900.0f), 130.0f});
        Label(world, ribbon, "Title", std::move(title), {0, 8}, {std::min(size.x * 0.7f, 800.0f), 100.0f}, 52.0f,
              Color::White(), TextAlign::Center, true);
    }
    return panel;
}

GameObject* Dim(World& world, GameObject* parent, float alpha, std::string name) {
    // Twice the canvas size on both axes leaves a margin, so the layer still reaches the edges on
    // a screen wider or taller than the nominal canvas.
    return Picture(world, parent, std::move(name), "", {0, 0}, {kCanvasWidth * 2, kCanvasHeight * 2},
                   Color{0.0f, 0.0f, 0.0f, alpha});
}

// The Slider sits on the background, which stays a raycast target. The fill lies on top at the
// same size and lets touches through. The fill image is assigned before the first SetValue, and
// the slider starts at its own minimum.
Slider* MakeSlider(World& world, GameObject* parent, std::string name, Vec2 position, Vec2 size) {
    GameObject* bg = Picture(world, parent, std::move(name), "ui/slider_bg", position, size);
    GameObject* fill = Picture(world, bg, "Fill", "ui/slider_fill", {0, 0}, size);
    auto* fillImage = fill->GetComponent<Image>();
    fillImage->fillMethod = Image::FillMethod::Horizontal;
    fillImage->raycastTarget = false;
    auto* slider = bg->AddComponent<Slider>();
    slider->fill = fillImage;
    slider->SetValue(slider->minValue);
    return slider;
}

Text* OneLine(Text* text, float minFontScale) {
    text->oneLine = true;
    text->minFontScale = minFontScale;
    return text;
}

// The font follows the height of the box: 80 high gives a size of 36. The text is 40 narrower than
// the box, which leaves 20 free on each side.
InputField* MakeInput(World& world, GameObject* parent, std::string name, Vec2 position, Vec2 size,
                      std::string placeholder, int characterLimit) {
    GameObject* box = Picture(world, parent, std::move(name), "ui/input_box", position, size);
    Text* text = Label(world, box, "Text", {}, {0, 0}, {size.x - 40, size.y}, size.y * 0.45f, palette::Ink,
                       TextAlign::Left);
    text->shadow = false;
    OneLine(text);
    auto* field = box->AddComponent<InputField>();
    field->textComponent = text;
    field->placeholder = std::move(placeholder);
    field->textColor = palette::Ink;
    field->characterLimit = characterLimit;
    // Starts the field empty without calling change listeners, after the label, placeholder and
    // limit are in place.
    field->SetTextWithoutNotify({});
    return field;
}

// The Toast component lives on the canvas, which stays active, and only the box is switched off.
// Were it on the box, hiding the box would switch off the component as well.
Toast* MakeToast(World& world, Vec2 position, Vec2 size) {
    GameObject* canvas = Canvas(world, "ToastCanvas", 40);
    auto* toast = canvas->AddComponent<Toast>();
    GameObject* box = Picture(world, canvas, "Toast", "", position, size, Color::Hex(0x0B1428, 0.92f));
    box->GetComponent<Image>()->raycastTarget = false;
    toast->body = box;
    toast->group = box->AddComponent<CanvasGroup>();
    // A note can appear over buttons, so neither its picture nor its group may block touches to
    // what lies below.
    toast->group->blocksRaycasts = false;
    toast->label = Label(world, box, "Message", {}, {0, 2}, {size.x - 40, size.y - 12}, 34, palette::Cream, TextAlign::Center, false);
    box->SetActive(false);
    return toast;
}

// The ConfirmDialog sits on the canvas root, so dimming layer, panel and buttons are shown and
// hidden together with it. The question is left empty here; the returned dialog's `message` label
// is where it goes.
ConfirmDialog* MakeConfirmDialog(World& world, std::string name, std::string title, std::string yes, std::string no,
                                 int sortingOrder) {
    GameObject* root = Canvas(world, std::move(name), sortingOrder);
    auto* dialog = root->AddComponent<ConfirmDialog>();
    Dim(world, root, 0.6f);
    GameObject* panel = Panel(world, root, "Panel", {0, -10}, {1000, 560}, std::move(title));
    dialog->message = Label(world, panel, "Question", {}, {0, 50}, {860, 170}, 40, palette::Cream, TextAlign::Center,
                            false);
    // The buttons hold a Ref and not the bare pointer, so a press after the dialog is gone does
    // nothing.
    const Ref<ConfirmDialog> ref(dialog);
    MakeButton(world, panel, "Yes", "ui/button_red", {-210, -160}, {360, 110}, std::move(yes), 40)->AddListener([ref] {
        if (ConfirmDialog* d = ref.get()) {
            d->Confirm();
        }
    });
    MakeButton(world, panel, "No", "ui/button_green", {210, -160}, {360, 110}, std::move(no), 40)->AddListener([ref] {
        if (ConfirmDialog* d = ref.get()) {
            d->Cancel();
        }
    });
    // Hidden as the last step, once everything is attached.
    root->SetActive(false);
    return dialog;
}

}  // namespace scenes::ui
