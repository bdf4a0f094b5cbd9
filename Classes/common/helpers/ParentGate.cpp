/*
 * Asks for the sum of two random numbers before it lets an action go ahead. Key taps collect in
 * `typed`, the tick compares them with the answer, and close hands the outcome to the dialog's
 * usual exit, whose callback runs `passed` only if the gate was passed.
 */
#include "helpers/ParentGate.h"

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

using namespace engine;

namespace {
constexpr const char* kTag = "ParentGate";
}

ParentGate* ParentGate::open(std::function<void()> passed) {
    Scene* scene = Director::getInstance()->getRunningScene();
    ParentGate* gate = scene ? create(Random::shared()) : nullptr;
    if (!gate) {
        log::warn(kTag, "no grown-ups' question could be shown, so nothing leaves the game");
        return nullptr;
    }
    gate->callback = [passed = std::move(passed)](MyDialog* dialog, int) {
        // The cast holds because dismiss passes the dialog itself, which here is the gate.
        if (static_cast<ParentGate*>(dialog)->hasPassed() && passed) passed();
    };
    scene->addChild(gate, kDialogZOrder);
    return gate;
}

ParentGate* ParentGate::create(Random& random) {
    return createInitialised(new (std::nothrow) ParentGate(), [&](ParentGate& made) { return made.initGate(random); });
}

bool ParentGate::initGate(Random& random) {
    if (!initDialog("", kFile)) return false;
    first = random.intRange(kSmallest, kLargest);
    second = random.intRange(kSmallest, kLargest);
    if (auto* question = getNodeByName<ui::Text>(kQuestionLabel))
        question->setString(std::to_string(first) + " + " + std::to_string(second) + " = ?");
    showTyped();
    return true;
}

void ParentGate::clickBtn(ui::Widget* widget) {
    if (result != -1) return; // answered already, going out
    const std::string& name = widget->getName();
    const std::string prefix = kKeyPrefix;
    // Exactly one digit may follow the prefix: the prefix with "7" types a 7, with "12" it matches
    // nothing.
    if (name.size() == prefix.size() + 1 && name.starts_with(prefix) && name.back() >= '0' && name.back() <= '9')
        type(name.back());
    else if (name == okName) close(typed == std::to_string(getAnswer()));
    else if (name == closeName || name == kShadeName) close(false);
}

void ParentGate::type(char digit) {
    // `typed` never grows beyond kAnswerDigits, which showTyped relies on to show it whole.
    if (typed.size() >= kAnswerDigits) return; // the tick decides; more digits change nothing
    typed += digit;
    showTyped();
}

// The typed digits, then a mark for each still to come ("4 _").
void ParentGate::showTyped() {
    auto* answer = getNodeByName<ui::Text>(kAnswerLabel);
    if (!answer) return;
    std::string shown;
    for (std::size_t i = 0; i < kAnswerDigits; ++i) {
        if (i) shown += ' ';
        shown += i < typed.size() ? typed[i] : '_';
    }
    answer->setString(shown);
}

// The comparison with the answer is made on text, so "07" does not count as 7. The result must be
// set before dismiss, which may run the callback at once.
void ParentGate::close(bool rightAnswer) {
    result = rightAnswer ? 0 : 1;
    setIsChange(true);
    dismiss();
}
