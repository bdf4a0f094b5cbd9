#pragma once
#include "helpers/MyDialog.h"

#include <string>

namespace engine::ui {
class ScrollView;
}

// The privacy statement for parents, shipped with the game and shown in it (nothing is fetched): the text resource
// on a tall card, scrolling when it is longer than the card, closed with the close button or the back key.
class PrivacyStatement : public MyDialog {
public:
    static constexpr const char* kFile = "popLayer/pop_privacy.csb";
    static constexpr const char* kTextFile = "privacy/statement.txt";
    static constexpr const char* kScrollName = "privacy_Scroll";
    static constexpr const char* kTextName = "privacy_Text";
    // Shown when the text resource is missing: still true, and never an empty card.
    static constexpr const char* kFallbackText = "This game collects nothing and sends nothing anywhere.";
    static constexpr float kFontSize = 27;

    // The statement on the running scene; null (logged) when there is no scene or the card's file cannot be loaded.
    static PrivacyStatement* open();
    static PrivacyStatement* create();

    // The statement's words, as read from the resource (or the fallback line).
    static std::string readStatement();

    engine::ui::ScrollView* getScroll() const { return scroll; }

protected:
    PrivacyStatement() = default;

private:
    bool initStatement();

    engine::ui::ScrollView* scroll = nullptr; // a child of the card
};
