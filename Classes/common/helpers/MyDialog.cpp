/*
 * Shows a dialog file, takes one answer and reports it. The layer is locked while "in" plays, open
 * afterwards, and locked again from the answer until "out" has ended. clickBtn and onBack both set
 * `result`, which is -1 until then, and go through dismiss, which removes the dialog before it
 * calls the callback.
 */
#include "helpers/MyDialog.h"

#include "helpers/KeyBackEvent.h"

#include "engine/base/RefPtr.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

using namespace engine;

std::string MyDialog::oneBtnPath = "popLayer/pop_ok.csb";
std::string MyDialog::twoBtnPath = "popLayer/pop_yesno.csb";
std::string MyDialog::yesName = "btn_yes";
std::string MyDialog::noName = "btn_no";
std::string MyDialog::okName = "btn_ok";
std::string MyDialog::closeName = "btn_close";
std::string MyDialog::lableName = "pop_Text";
std::string MyDialog::bgName = "popup_bg";

MyDialog* MyDialog::create(const std::string& text, const std::string& file) {
    return createInitialised(new (std::nothrow) MyDialog(),
                             [&](MyDialog& made) { return made.initDialog(text, file); });
}

bool MyDialog::initDialog(const std::string& shownText, const std::string& file) {
    if (!init() || !initWithFile(file)) return false;
    setLocalZOrder(kDialogZOrder);
    text = shownText;
    if (auto* label = getNodeByName<ui::Text>(lableName)) label->setString(text);
    background = getNodeByName(bgName);
    return true;
}

void MyDialog::onEnterTransitionDidFinish() {
    StudioLayer::onEnterTransitionDidFinish(); // wires the buttons and unlocks
    // Has to follow the base call, which unlocks the layer, or the entrance would play unlocked.
    setIsChange(true);
    KeyBackEvent::getInstance()->addBackEvent([this] { return onBack(); }, this);
    show();
}

void MyDialog::show() {
    playNodeSound("showAudio");
    if (!hasAnimation("in")) {
        setIsChange(false); // a file without the animation is usable at once, never locked for good
        return;
    }
    playAction("in", [this] { setIsChange(false); });
}

// A widget with none of the four names closes the dialog only if `result` is already set.
void MyDialog::clickBtn(ui::Widget* widget) {
    const std::string& name = widget->getName();
    if (name == okName || name == yesName) result = 0;
    else if (name == noName || name == closeName) result = 1;
    else if (result == -1) return; // the background and other widgets decide nothing
    setIsChange(true);
    dismiss();
}

// Without an "out" animation everything happens inside this call, callback included, so a caller
// should not touch the dialog afterwards.
void MyDialog::dismiss() {
    auto finish = [this] {
        setIsChange(false);
        engine::RefPtr<MyDialog> kept = this; // alive for the callback after it leaves its parent
        removeFromParent();
        if (callback) {
            // Called through a copy, so the callback may replace or clear `callback` while it
            // runs.
            auto done = callback;
            done(this, result);
        }
    };
    if (!hasAnimation("out")) {
        finish();
        return;
    }
    playAction("out", finish);
}

bool MyDialog::hasAnimation(const std::string& name) const { return getAction() && getAction()->hasAnimation(name); }

bool MyDialog::onBack() {
    if (!getIsChange()) {
        result = 1;
        setIsChange(true);
        dismiss();
    }
    return true;
}
