// Keeps the parking judges' notices readable: a notice that its judge hides
// sooner stays on screen for `holdSeconds` from when it showed, as a copy in the
// same place (the judges show and hide their own notices exactly as before), and
// every notice of the level is written down, with the time it came and, for a
// coin notice, the rule it was for, in the list on the pause panel.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UiWidgets.h"

namespace blinker {

/// On the player car beside the judges: the last rule volume the car left (or, for
/// the zebra crossing, entered), so a coin notice can be put down to its rule.
class RuleMeeting : public Behaviour<RuleMeeting> {
public:
    static constexpr const char* typeName = "RuleMeeting";
    static void reflect(Reflect<RuleMeeting, ClassInfo>& r);

    std::string tag;   ///< the volume's tag; empty before the first
    double at = -1.0;  ///< game time of the meeting (s)

    void OnTriggerEnter(GameObject& other) override;
    void OnTriggerExit(GameObject& other) override;

private:
    void met(const GameObject& other);
};

class NoticeLog : public Behaviour<NoticeLog> {
public:
    static constexpr const char* typeName = "NoticeLog";
    static void reflect(Reflect<NoticeLog, ClassInfo>& r);

    /// How a notice reads in the list.
    enum class Kind { Rule, Touch, Fail, CoinGain, CoinLoss };
    /// No place: the notice is listed but not held (the failure notice, followed by its panel).
    static constexpr int Unheld = -1;

    /// On the car in play: a coin notice is put down to the rule volume it has just met.
    Ref<RuleMeeting> meeting;
    /// The pause panel's rows, newest first.
    RefList<Text> rows;
    float holdSeconds = 3.0f;
    std::size_t rowsShown() const { return rows.size(); }

    // What the player has seen.
    std::vector<std::string> entries;  ///< "0:42  - Coins: went on red", oldest first
    std::string last;                  ///< the newest notice's text
    bool holding = false;              ///< a copy keeps a notice on screen now

    /// A place notices show in, and the copy that holds the last one there.
    int addPlace(GameObject& copy, Panel& frame, Text& text);
    /// A notice the judges show and hide; `place` is where it shows (or Unheld).
    void watch(GameObject& notice, std::string text, Kind kind, int place, UiColor colour);

    /// What a coin notice was for, by the tag of the volume the car met ("" when none).
    /// A judgement and its notice come in the same step as the meeting.
    static std::string ruleOf(const std::string& tag, bool gain);
    /// "m:ss".
    static std::string clock(double seconds);

    void Start() override;
    void LateUpdate() override;

private:
    struct Watched {
        Ref<GameObject> notice;
        std::string text;
        Kind kind;
        int place;
        UiColor colour;
        bool shown = false;
    };
    struct Place {
        Ref<GameObject> copy;
        Ref<Panel> frame;
        Ref<Text> text;
        int current = -1;  // the watched notice it last showed
        double since = 0.0;
    };
    std::string listed(const Watched& w) const;
    void fillRows();

    std::vector<Watched> watched_;
    std::vector<Place> places_;
    double start_ = 0.0;
};

}  // namespace blinker
