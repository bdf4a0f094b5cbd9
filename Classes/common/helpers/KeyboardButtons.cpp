#include "helpers/KeyboardButtons.h"

#include "helpers/MyDialog.h"
#include "helpers/ParentGate.h"

#include "engine/ui/Button.h"

using namespace engine;

namespace keyboardbuttons {

namespace {

bool isInGate(const Node& node) {
    for (const Node* n = &node; n; n = n->getParent())
        if (dynamic_cast<const ParentGate*>(n)) return true;
    return false;
}

// The gate's number keys and tick answer it: only a grown-up's taps may press them.
bool answersGate(const ui::Button& button) {
    const std::string& name = button.getName();
    return isInGate(button) && (name.starts_with(ParentGate::kKeyPrefix) || name == MyDialog::okName);
}

} // namespace

ui::KeyboardFocus::Rules rules() {
    ui::KeyboardFocus::Rules rules;
    rules.defaultNames = {"btn_play", "btn_next", MyDialog::okName};
    rules.focusable = [](const ui::Button& button) { return !answersGate(button); };
    rules.mayBeDefault = [](const ui::Button& button) { return !isInGate(button); };
    rules.ringColor = {255, 78, 150, 255}; // the candy pink of the game's buttons
    return rules;
}

ui::KeyboardFocus* install(EventDispatcher& dispatcher) { return ui::KeyboardFocus::install(dispatcher, rules()); }

} // namespace keyboardbuttons
