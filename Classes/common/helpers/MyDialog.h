#pragma once
#include "core/StudioLayer.h"

#include <functional>
#include <string>

// A modal question from a dialog scene file: "in" plays on show, "out" on close, then the callback gets the
// result (0 yes/ok, 1 no/close/back key).
class MyDialog : public StudioLayer {
public:
    static std::string oneBtnPath;
    static std::string twoBtnPath;
    static std::string yesName;
    static std::string noName;
    static std::string okName;
    static std::string closeName;
    static std::string lableName;
    static std::string bgName;
    static constexpr int kDialogZOrder = 600;

    static MyDialog* create(const std::string& text, const std::string& file);

    std::function<void(MyDialog*, int)> callback;
    int getResult() const { return result; }
    const std::string& getText() const { return text; }

    void show();
    void dismiss();
    // Closes as if answered no when not locked; always takes the press.
    virtual bool onBack();
    void clickBtn(engine::ui::Widget* widget) override;
    void onEnterTransitionDidFinish() override;

protected:
    MyDialog() = default;
    // The layer on `file`, above the screen, with `text` in its label: what every dialog of the family starts from.
    bool initDialog(const std::string& text, const std::string& file);
    // Whether the file's timeline has the animation (a file may lack "in" or "out").
    bool hasAnimation(const std::string& name) const;

    int result = -1;
    std::string text;
    engine::Node* background = nullptr;
};
