/*
 * Turns each frame's pointer and key input into clicks, refusals, text edits and focus moves, and
 * holds the logic of the controls that receive them. EventSystem::Process finds the front-most
 * element through RaycastAll and from it the button or text field; a press is remembered, and only
 * a release on the same button clicks it. The keyboard relies on the same hit test, as a target is
 * reachable only if a touch at its centre would find it. Typing goes another way: Focus marks a
 * field, whose own Update then reads the letters.
 */
#include "platform/widgets/ui.hpp"

#include "platform/services/log.hpp"
#include "platform/services/screen_fade.hpp"
#include "platform/core/world.hpp"

#include <algorithm>
#include <cmath>

namespace platform {

// `interactable` is not looked at here: the event system checks it before calling, while code that
// calls directly also presses a disabled button.
void Button::Click() {
    // Handlers may add or remove handlers: run a copy.
    const auto handlers = m_onClick;
    for (const auto& handler : handlers) {
        // A handler may end the button's life; the handlers after it then do not run.
        if (!Alive()) {
            return;
        }
        handler();
    }
}

void Button::Refuse() {
    const auto handlers = m_onRefused;
    for (const auto& handler : handlers) {
        if (!Alive()) {
            return;
        }
        handler();
    }
}

void Slider::SetValue(float value) {
    // std::clamp needs the lower limit first, so limits given as 10 and 0 are put in order here.
    float v = std::clamp(value, std::min(minValue, maxValue), std::max(minValue, maxValue));
    if (wholeNumbers) {
        v = std::round(v);
    }
    // Compared after clamping and rounding: with whole numbers, 3.4 on a slider at 3 becomes 3 and
    // runs no handler. The fill is written either way, so it catches up if the limits were
    // changed.
    const bool changed = v != m_value;
    m_value = v;
    if (Image* image = fill.get()) {
        image->fillAmount = NormalizedValue();
    }
    if (changed && onValueChanged) {
        onValueChanged(v);
    }
}

float Slider::NormalizedValue() const noexcept {
    const float span = maxValue - minValue;
    // A reversed range works too: from 10 to 0, the value 2.5 gives -7.5 / -10 = 0.75. Equal
    // limits give 0 instead of a division by zero.
    return span == 0.0f ? 0.0f : std::clamp((m_value - minValue) / span, 0.0f, 1.0f);
}

std::size_t Utf8Length(std::string_view text) noexcept {
    std::size_t count = 0;
    for (const char ch : text) {
        // Bytes of the form 10xxxxxx continue a code point and are not counted: é is C3 A9, where
        // only C3 counts.
        if ((static_cast<unsigned char>(ch) & 0xC0u) != 0x80u) {
            ++count;
        }
    }
    return count;
}

std::string Utf8Truncate(std::string_view text, std::size_t maxCodePoints) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            // Cuts where the next code point starts, so the last one kept has all its bytes: "éa"
            // cut to 1 returns at index 2, after both bytes of é.
            if (count == maxCodePoints) {
                return std::string(text.substr(0, i));
            }
            ++count;
        }
    }
    return std::string(text);
}

std::string Utf8PopBack(std::string_view text) {
    if (text.empty()) {
        return {};
    }
    std::size_t i = text.size() - 1;
    // Steps back to the byte that starts the last code point: 61 C3 A9 goes from index 2 to 1 and
    // leaves 61.
    while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) {
        --i;
    }
    return std::string(text.substr(0, i));
}

void InputField::SetText(std::string text) {
    if (characterLimit > 0) {
        text = Utf8Truncate(text, static_cast<std::size_t>(characterLimit));
    }
    // Compared after the cut, so typing into a full field runs no handler.
    if (text == m_text) {
        Refresh();
        return;
    }
    m_text = std::move(text);
    Refresh();
    // The copy lets a handler change the list. Each call passes the current `m_text`, so if a
    // handler calls SetText, those after it get the newer text.
    const auto handlers = onValueChanged;
    for (const auto& handler : handlers) {
        handler(m_text);
    }
}

void InputField::SetTextWithoutNotify(std::string text) {
    if (characterLimit > 0) {
        text = Utf8Truncate(text, static_cast<std::size_t>(characterLimit));
    }
    m_text = std::move(text);
    Refresh();
}

void InputField::Refresh() {
    if (Text* label = textComponent.get()) {
        const bool hint = m_text.empty() && !m_focused;
        // The caret goes into the label only, never into `m_text`. An empty focused field shows
        // the bare caret, not the placeholder.
        label->text = hint ? placeholder : m_focused ? m_text + kCaret : m_text;
        label->color = hint ? placeholderColor : textColor;
    }
}

void InputField::Focus() {
    m_focused = true;
    world().events().SetFocused(this);
    Refresh();
}

void InputField::EndEdit() {
    if (!m_focused) {
        return;
    }
    // Cleared before the handlers run, so one that calls EndEdit again returns at once and does
    // not run them a second time.
    m_focused = false;
    // If another field has taken the focus meanwhile, it keeps it.
    if (world().events().FocusedField() == this) {
        world().events().SetFocused(nullptr);
    }
    Refresh();
    const auto handlers = onEndEdit;
    for (const auto& handler : handlers) {
        handler(m_text);
    }
}

void InputField::Update() {
    if (!m_focused) {
        return;
    }
    const InputState& in = world().input();
    // The frame's typing is gathered here and set once, so handlers see only the result: a, b,
    // backspace, c typed on "x" gives "xac".
    std::string next = m_text;
    // Letters and backspaces in the order they came: several may come in one frame.
    if (in.backspace && in.typedText.find('\b') == std::string::npos) {
        // The flag counts only when the typed text holds no backspace itself; otherwise one key
        // press would delete twice.
        next = Utf8PopBack(next);
    }
    for (const char c : in.typedText) {
        if (c == '\b') {
            next = Utf8PopBack(next);
        } else {
            next += c;
        }
    }
    if (next != m_text) {
        SetText(std::move(next));
    }
    // Comes after the typing, so letters that arrive in the same frame as Enter belong to the
    // confirmed text.
    if (in.enter) {
        Submit();
    }
}

void InputField::Submit() {
    // Returns early on a field without focus, but `onSubmit` still runs.
    EndEdit();
    const auto handlers = onSubmit;
    for (const auto& handler : handlers) {
        if (!Alive()) {
            return;
        }
        handler(m_text);
    }
}

void Animator::SetTrigger(std::string_view name) {
    m_last = std::string(name);
    // The name and count are kept even for a trigger that was never added.
    ++m_count;
    if (const auto it = m_triggers.find(m_last); it != m_triggers.end() && it->second) {
        // A copy, so the action may replace its own trigger while it runs.
        auto action = it->second;
        action();
    }
}

void Animator::ResetTrigger(std::string_view name) {
    // Only forgets the name: the action has already run in SetTrigger, and the count stays.
    if (m_last == name) {
        m_last.clear();
    }
}

namespace {

/// The object's rectangle on the canvas (before its turn), each side at least `least`.
Vec2 ShownSize(const GameObject& o, float least = 0.0f) {
    // A mirrored object has a negative scale, hence the absolute values. `least` works per side:
    // 100 by 20 with 44 gives 100 by 44.
    const Vec2 scale = o.LossyScale();
    const Vec2 size = o.Size();
    return {std::max(std::abs(size.x * scale.x), least), std::max(std::abs(size.y * scale.y), least)};
}

/// Where a hit area grown to `size` around `centre` lies: moved inward as far as its growth
/// would cross the canvas' edge, so that a control at the edge keeps the whole of it on screen.
Vec2 GrownCentre(Vec2 centre, Vec2 size, Vec2 shown, Vec2 canvas) {
    auto axis = [](float c, float grown, float own, float half) {
        // Moving by at most half the growth keeps the control's own rectangle inside the area.
        // With `half` 200, a control 20 wide at 190, grown to 60, would reach 220; it moves by
        // min(20, 20) to 170 and covers 140 to 200.
        const float room = (grown - own) * 0.5f;  // how far the growth may move it
        if (c + grown * 0.5f > half) {
            return c - std::min(c + grown * 0.5f - half, room);
        }
        if (c - grown * 0.5f < -half) {
            return c + std::min(-half - (c - grown * 0.5f), room);
        }
        return c;
    };
    return {axis(centre.x, size.x, shown.x, canvas.x * 0.5f), axis(centre.y, size.y, shown.y, canvas.y * 0.5f)};
}

/// The hit area of `o` with each side at least `least`: centre and size.
ControlArea HitArea(const GameObject& o, float least) {
    const Vec2 shown = ShownSize(o);
    const Vec2 size = ShownSize(o, least);
    const Vec2 centre = o.Position();
    // Without growth nothing is moved, so a large control partly off the canvas keeps its true
    // centre.
    if (size == shown) {
        return ControlArea{nullptr, centre, size};
    }
    return ControlArea{nullptr, GrownCentre(centre, size, shown, o.world().CanvasSize()), size};
}

bool Contains(const GameObject& o, Vec2 point, float least = 0.0f) {
    const ControlArea area = HitArea(o, least);
    // Turns the point back by the object's angle, so that a turned rectangle can be tested as an
    // upright one.
    const Vec2 local = Rotate(point - area.centre, -o.Rotation());
    return std::abs(local.x) <= area.size.x * 0.5f && std::abs(local.y) <= area.size.y * 0.5f;
}

bool IsHitTarget(const GameObject& o) {
    for (const auto& c : o.Components()) {
        // One such graphic is enough. Text starts with `raycastTarget` off, so a label lets
        // touches through unless that is changed.
        if (const auto* g = c->As<Graphic>(); g != nullptr && g->Alive() && g->enabled() && g->raycastTarget) {
            return true;
        }
    }
    return false;
}

bool GroupsAllow(const GameObject& o, bool needInteractable) {
    // Every enabled group up to the root must agree: an inner group cannot lift what an outer one
    // forbids.
    for (const GameObject* p = &o; p != nullptr; p = p->Parent()) {
        if (const auto* group = p->GetComponent<CanvasGroup>(); group != nullptr && group->enabled()) {
            if (!group->blocksRaycasts || (needInteractable && !group->interactable)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

std::vector<GameObject*> EventSystem::RaycastAll(Vec2 point) const {
    std::vector<GameObject*> hits;
    m_world.VisitDrawOrder([&](GameObject& o) {
        // With false, a group that is not interactable still takes hits, so its buttons cover what
        // lies behind them.
        if (IsHitTarget(o) && Contains(o, point) && GroupsAllow(o, false)) {
            hits.push_back(&o);
        }
    });
    // Callers take `hits.front()` as the top element, while the visit goes from back to front.
    std::reverse(hits.begin(), hits.end());
    return hits;
}

Button* EventSystem::ButtonAt(Vec2 point) const {
    const auto hits = RaycastAll(point);
    if (hits.empty()) {
        return NearButtonAt(point, nullptr);
    }
    Button* button = hits.front()->GetComponentInParent<Button>();
    if (button == nullptr) {
        // The top element belongs to no button, as with a panel's background; a small button drawn
        // after it may still hold the point in its grown area.
        return NearButtonAt(point, hits.front());
    }
    if (!button->isActiveAndEnabled() || !button->interactable || !GroupsAllow(button->gameObject(), true)) {
        // An unusable button keeps the tap: no neighbour is tried in its place.
        return nullptr;
    }
    return button;
}

float EventSystem::FingerUnits() const noexcept {
    const float points = m_world.PointsPerUnit();
    // At 0.5 points per unit this is 44 / 0.5 = 88 units. The 0 for an unknown scale switches the
    // growth off.
    return points > 0.0f ? kFingerPoints / points : 0.0f;
}

Button* EventSystem::NearButtonAt(Vec2 point, const GameObject* front) const {
    const float least = FingerUnits();
    if (least <= 0.0f) {
        return nullptr;
    }
    Button* nearest = nullptr;
    float nearestDistance = 0.0f;
    bool inFront = front == nullptr;
    m_world.VisitDrawOrder([&](GameObject& o) {
        // What is visited before `front` lies behind it and must not take the touch; `front`
        // itself has already failed to give a button.
        if (&o == front) {
            inFront = true;
            return;
        }
        if (!inFront || !IsHitTarget(o) || !Contains(o, point, least)) {
            return;
        }
        Button* button = o.GetComponent<Button>();
        if (button == nullptr || !button->isActiveAndEnabled() || !button->interactable ||
            !GroupsAllow(o, true)) {
            return;
        }
        const float distance = (o.Position() - point).Length();
        // Grown areas can overlap, so the nearest centre wins; at equal distances the one drawn
        // first stays.
        if (nearest == nullptr || distance < nearestDistance) {
            nearest = button;
            nearestDistance = distance;
        }
    });
    return nearest;
}

ControlArea EventSystem::HitAreaOf(GameObject& target) const {
    // Buttons and text fields (which a phone's page covers with its own input of this size)
    // take a finger's size; other targets their picture's.
    const bool control = target.GetComponent<Button>() != nullptr || target.GetComponent<InputField>() != nullptr;
    ControlArea area = HitArea(target, control ? FingerUnits() : 0.0f);
    area.object = &target;
    return area;
}

std::vector<ControlArea> EventSystem::Controls() const {
    std::vector<ControlArea> out;
    for (GameObject* target : ReachableTargets()) {
        out.push_back(HitAreaOf(*target));
    }
    return out;
}

Button* EventSystem::RefusingButtonAt(Vec2 point) const {
    const auto hits = RaycastAll(point);
    if (hits.empty()) {
        return nullptr;
    }
    Button* button = hits.front()->GetComponentInParent<Button>();
    // The counterpart of ButtonAt: accepts an active button only when its own flag or a group
    // switches it off. Only the picture's own size counts here, not the grown area.
    if (button == nullptr || !button->isActiveAndEnabled() || (button->interactable && GroupsAllow(button->gameObject(), true))) {
        return nullptr;
    }
    return button;
}

Button* EventSystem::Hovered(Vec2 point) const {
    // The same condition makes Process drop its input, so no button appears clickable while
    // presses are ignored.
    if (m_blocked || m_world.fade().BlocksInput()) {
        return nullptr;
    }
    return ButtonAt(point);
}

Button* EventSystem::KeyFocus() const noexcept {
    GameObject* target = m_keyTarget.get();
    return target != nullptr ? target->GetComponent<Button>() : nullptr;
}

void EventSystem::SetKeyFocus(Button* button) { MoveKeyTarget(button != nullptr ? &button->gameObject() : nullptr); }

bool EventSystem::IsReachable(const GameObject& target) const {
    const Vec2 centre = target.Position();
    const Vec2 canvas = m_world.CanvasSize();
    if (std::abs(centre.x) > canvas.x * 0.5f || std::abs(centre.y) > canvas.y * 0.5f) {
        return false;
    }
    if (const auto* button = target.GetComponent<Button>()) {
        if (!button->isActiveAndEnabled() || !button->interactable || !GroupsAllow(target, true)) {
            return false;
        }
        // The button must win the hit test at its own centre; one covered there by a panel cannot
        // be reached even though it is active.
        return ButtonAt(centre) == button;
    }
    if (const auto* field = target.GetComponent<InputField>()) {
        if (!field->isActiveAndEnabled() || !GroupsAllow(target, true)) {
            return false;
        }
        const auto hits = RaycastAll(centre);
        // Compares fields rather than objects, since the graphic in front may be a child of the
        // field.
        return !hits.empty() && hits.front()->GetComponentInParent<InputField>() == field;
    }
    return false;
}

std::vector<GameObject*> EventSystem::ReachableTargets() const {
    std::vector<GameObject*> out;
    for (Button* b : m_world.FindObjectsOfType<Button>()) {
        if (IsReachable(b->gameObject())) {
            out.push_back(&b->gameObject());
        }
    }
    for (InputField* f : m_world.FindObjectsOfType<InputField>()) {
        if (IsReachable(f->gameObject())) {
            out.push_back(&f->gameObject());
        }
    }
    // Reading order: rows from the top (a row is within 40 units), left to right in a row.
    std::stable_sort(out.begin(), out.end(), [](const GameObject* a, const GameObject* b) {
        const Vec2 pa = a->Position();
        const Vec2 pb = b->Position();
        if (std::abs(pa.y - pb.y) > 40.0f) {
            return pa.y > pb.y;
        }
        return pa.x < pb.x;
    });
    return out;
}

std::vector<Button*> EventSystem::Reachable() const {
    std::vector<Button*> out;
    for (GameObject* target : ReachableTargets()) {
        if (auto* button = target->GetComponent<Button>()) {
            out.push_back(button);
        }
    }
    return out;
}

GameObject* EventSystem::Toward(Vec2 step) const {
    const GameObject* from = m_keyTarget.get();
    if (from == nullptr) {
        return nullptr;
    }
    const Vec2 origin = from->Position();
    GameObject* best = nullptr;
    float bestScore = 0.0f;
    for (GameObject* target : ReachableTargets()) {
        if (target == from) {
            continue;
        }
        const Vec2 d = target->Position() - origin;
        const float along = d.x * step.x + d.y * step.y;
        // Leaves out targets behind the focus or level with it, which are not in the direction
        // asked for.
        if (along <= 1.0f) {
            continue;
        }
        // As `step` is a unit vector, these are distances ahead and to the side. For a step to the
        // right, a target at (100, 0) scores 100 and one at (40, 50) scores 40 + 2 * 50 = 140, so
        // the first is chosen.
        const float across = std::abs(d.x * step.y - d.y * step.x);
        // Straight ahead wins over nearer targets far off to the side.
        const float score = along + across * 2.0f;
        if (best == nullptr || score < bestScore) {
            best = target;
            bestScore = score;
        }
    }
    return best;
}

void EventSystem::MoveKeyTarget(GameObject* target) {
    GameObject* old = m_keyTarget.get();
    // Without this, moving to the same field would end its edit, run `onEndEdit` and start again.
    if (old == target) {
        return;
    }
    if (InputField* field = old != nullptr ? old->GetComponent<InputField>() : nullptr; field != nullptr && field->Focused()) {
        // The old field finishes before the new target is stored, so its `onEndEdit` handlers
        // still see the old key target.
        field->EndEdit();
    }
    m_keyTarget = target;
    if (InputField* field = target != nullptr ? target->GetComponent<InputField>() : nullptr) {
        field->Focus();
    }
}

void EventSystem::ProcessKeys(const InputState& input) {
    const bool claimed = m_claimedNow;
    if (GameObject* target = m_keyTarget.get(); target != nullptr && !IsReachable(*target)) {
        MoveKeyTarget(nullptr);
    }
    const bool tab = input.KeyDown(Key::Tab);
    const bool vertical = input.KeyDown(Key::Up) || input.KeyDown(Key::Down);
    // Left and Right edit the text of a field being typed in; elsewhere they move like the others.
    const bool horizontal = (input.KeyDown(Key::Left) || input.KeyDown(Key::Right)) && !claimed && !m_focused;
    if (tab || vertical || horizontal) {
        m_world.MarkBusy();
        const std::vector<GameObject*> order = ReachableTargets();
        GameObject* focus = m_keyTarget.get();
        if (order.empty()) {
            MoveKeyTarget(nullptr);
        } else if (focus == nullptr) {
            // With no focus yet, Shift+Tab enters at the last target, the other keys at the first.
            MoveKeyTarget(input.shiftHeld && tab ? order.back() : order.front());
        } else if (tab) {
            const auto at = std::find(order.begin(), order.end(), focus);
            const auto index = static_cast<std::size_t>(at - order.begin());
            const std::size_t n = order.size();
            // Wraps at both ends. Adding n first keeps the unsigned index from going below 0: with
            // 3 targets, Shift+Tab at index 0 gives (0 + 3 - 1) % 3 = 2.
            MoveKeyTarget(order[input.shiftHeld ? (index + n - 1) % n : (index + 1) % n]);
        } else {
            // One direction per frame: with several keys down at once, Up wins over Down, then
            // Left over Right. Canvas y grows upward.
            const Vec2 step = input.KeyDown(Key::Up)      ? Vec2{0, 1}
                              : input.KeyDown(Key::Down)  ? Vec2{0, -1}
                              : input.KeyDown(Key::Left)  ? Vec2{-1, 0}
                                                          : Vec2{1, 0};
            // With nothing in that direction the focus stays where it is; unlike Tab, arrows do
            // not wrap.
            if (GameObject* next = Toward(step)) {
                MoveKeyTarget(next);
            }
        }
        // A frame that moves the focus does not also press, so Enter arriving with Tab clicks
        // nothing.
        return;
    }
    const bool press = input.enter || input.KeyDown(Key::Space);
    if (!press || m_focused) {
        return;  // a text field being typed in takes Enter and Space
    }
    if (Button* focus = KeyFocus()) {
        m_world.MarkBusy();
        focus->Click();
    }
}

void EventSystem::Process(const InputState& input) {
    // A claim lasts for one call: it is taken over and cleared here, before the early return, so a
    // blocked frame uses it up too.
    m_claimedNow = m_keysClaimed;
    m_keysClaimed = false;
    if (m_blocked || m_world.fade().BlocksInput()) {
        if (Button* b = m_pressed.get()) {
            b->SetPressed(false);
        }
        // Forgets the press, so a release after the block ends does not click a button held down
        // before it.
        m_pressed = nullptr;
        return;
    }
    if (input.pointerDown || input.pointerUp) {
        // Set directly, not through MoveKeyTarget, so a field being typed in keeps its edit; the
        // press below ends it only if it lands elsewhere.
        m_keyTarget = nullptr;
    }
    // A target that went away with its panel takes the focus (and the ring) with it at once,
    // not at the next key.
    if (GameObject* target = m_keyTarget.get(); target != nullptr && !IsReachable(*target)) {
        MoveKeyTarget(nullptr);
    }
    if (input.keysDown != 0 || input.enter) {
        ProcessKeys(input);
    }
    if (input.pointerDown) {
        m_world.MarkBusy();
        Button* button = ButtonAt(input.pointer);
        // Remembered until the release; sliding off the button before letting go cancels the
        // click.
        m_pressed = button;
        if (button != nullptr) {
            button->SetPressed(true);
        }
        // Looked for only when no usable button took the press, so one press does not start both a
        // click and a refusal.
        m_refusing = button == nullptr ? RefusingButtonAt(input.pointer) : nullptr;
        const auto hits = RaycastAll(input.pointer);
        InputField* field = hits.empty() ? nullptr : hits.front()->GetComponentInParent<InputField>();
        if (InputField* current = m_focused.get(); current != nullptr && current != field) {
            // Ends the old edit before the new field takes the focus, so its end handlers run
            // first. A press on the same field leaves the edit going.
            current->EndEdit();
        }
        if (field != nullptr && field->isActiveAndEnabled()) {
            field->Focus();
        }
    }
    if (input.pointerUp) {
        m_world.MarkBusy();
        Button* pressed = m_pressed.get();
        // Cleared before Click, so handlers find no press still pending.
        m_pressed = nullptr;
        if (pressed != nullptr) {
            pressed->SetPressed(false);
            if (ButtonAt(input.pointer) == pressed) {
                pressed->Click();
            }
        }
        Button* refusing = m_refusing.get();
        m_refusing = nullptr;
        // As for a click, the release must find the same button, and it must still be switched
        // off.
        if (refusing != nullptr && RefusingButtonAt(input.pointer) == refusing) {
            refusing->Refuse();
        }
    }
}

}  // namespace platform
