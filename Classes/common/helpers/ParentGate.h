#pragma once
#include "helpers/MyDialog.h"

#include <functional>
#include <string>

namespace engine {
class Random;
}

// The grown-ups' question in front of everything that leaves the game (a web page, the mail program, the privacy
// statement): a sum of two numbers from 11 to 39, drawn big, typed on ten number keys and checked with the tick.
// A young child cannot answer it, and random taps do not get through: a wrong answer, the tick with nothing
// typed, the close button, a tap beside the card and the back key all close the gate. Nothing needs reading to
// find the way back. The numbers come from the game's seeded generator, so each gate asks anew and a run repeats.
class ParentGate : public MyDialog {
public:
    static constexpr const char* kFile = "popLayer/pop_gate.csb";
    static constexpr int kSmallest = 11;
    static constexpr int kLargest = 39;
    static constexpr std::size_t kAnswerDigits = 2; // every sum of two such numbers has two digits
    static constexpr const char* kQuestionLabel = "gate_Question";
    static constexpr const char* kAnswerLabel = "gate_Answer";
    static constexpr const char* kKeyPrefix = "btn_key"; // "btn_key0" to "btn_key9"
    static constexpr const char* kShadeName = "shade";

    // A gate on the running scene; `passed` runs once it has closed after the right answer, never otherwise.
    // Null (logged) when there is no scene or the gate's file cannot be loaded: then nothing leaves the game.
    static ParentGate* open(std::function<void()> passed);
    static ParentGate* create(engine::Random& random);

    int getFirst() const { return first; }
    int getSecond() const { return second; }
    int getAnswer() const { return first + second; }
    const std::string& getTyped() const { return typed; }
    bool hasPassed() const { return result == 0; }

    void clickBtn(engine::ui::Widget* widget) override;

protected:
    ParentGate() = default;

private:
    bool initGate(engine::Random& random);
    void type(char digit);
    void showTyped();
    void close(bool rightAnswer);

    int first = 0;
    int second = 0;
    std::string typed;
};
