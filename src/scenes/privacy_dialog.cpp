/*
 * Builds the consent dialog once, hidden, and connects its three buttons to an
 * Orvex_PrivacyUpdater on the same object. The updater holds the animator whose "close" trigger
 * DialogPop handles, so an answer and the closing of the dialog can go through one component.
 */
#include "scenes/privacy_dialog.hpp"

#include "ads/orvex_privacy_updater.hpp"
#include "platform/widgets/ui.hpp"
#include "scenes/ad_services.hpp"
#include "scenes/main_menu_views.hpp"
#include "scenes/ui_kit.hpp"

namespace scenes {

using namespace platform;

namespace {

constexpr float kCloseSeconds = 0.4f;
constexpr const char* kConsentText =
    "Dorrik Krosh is free to play because it shows advertisements. Our ad partners may use data "
    "from this device, such as an advertising identifier, to show you ads that suit you better.\n\n"
    "Accept to agree to personalised advertising, or Decline: you then see only our own "
    "advertisements, chosen from no data of yours. Read our privacy policy to learn what we collect and why.";

}  // namespace

GameObject* BuildPrivacyDialog(World& world, GameObject* parent) {
    GameObject* dialog = ui::Rect(world, parent, "GDPRScreen", {0, 0}, {kCanvasWidth, kCanvasHeight});
    ui::Dim(world, dialog, 0.65f);

    GameObject* panel = ui::Panel(world, dialog, "PrivacyPanel", {0, -10}, {1180, 760}, "Your privacy");
    // The text box ends at y -130 and the buttons begin at -190, so a longer text has 60 units to
    // spare before it reaches them.
    ui::Label(world, panel, "Message", kConsentText, {0, 60}, {1000, 380}, 36.0f, ui::palette::Cream);

    Button* policy = ui::MakeButton(world, panel, "PrivacyPolicyButton", "ui/button_blue", {-370, -250}, {340, 120},
                                    "Privacy policy", 38.0f);
    // Declining is offered as plainly as accepting: the same size, side by side.
    Button* decline =
        ui::MakeButton(world, panel, "DeclineButton", "ui/button_red", {0, -250}, {340, 120}, "Decline", 44.0f);
    // Three buttons of 340 at steps of 370 leave gaps of 30 and reach from -540 to 540, which is
    // 50 units inside the panel's edges.
    Button* accept =
        ui::MakeButton(world, panel, "AcceptButton", "ui/button_green", {370, -250}, {340, 120}, "Accept", 44.0f);

    // The same pop and fade as the menu's other dialogs: each opening starts whole from the
    // pop, whatever the last closing left behind.
    auto* group = dialog->AddComponent<CanvasGroup>();
    auto* animator = dialog->AddComponent<Animator>();
    auto* pop = dialog->AddComponent<main_menu::DialogPop>();
    pop->body = panel;
    pop->group = group;
    pop->Bind(*animator, kCloseSeconds);

    auto* updater = dialog->AddComponent<Orvex_PrivacyUpdater>();
    // This must be the animator given to Bind, or firing "close" through the updater would play no
    // fade.
    updater->privacy = animator;
    // Read once while building; a later change of the settings does not reach an existing dialog.
    updater->privacyPolicyUrl = LoadAdSettings().privacyPolicyUrl;

    // The listeners hold a Ref, so a press after the updater is gone does nothing.
    const Ref<Orvex_PrivacyUpdater> ref(updater);
    policy->AddListener([ref] {
        if (Orvex_PrivacyUpdater* u = ref.get()) {
            u->OpenPrivacyUrl();
        }
    });
    accept->AddListener([ref] {
        if (Orvex_PrivacyUpdater* u = ref.get()) {
            u->UpdateConsent();
        }
    });
    decline->AddListener([ref] {
        if (Orvex_PrivacyUpdater* u = ref.get()) {
            u->DeclineConsent();
        }
    });

    // Hidden after everything is attached, so the pop runs on the first real opening.
    dialog->SetActive(false);
    return dialog;
}

}  // namespace scenes
