/*
 * Follows the judges' notices from outside, comparing each one's active state with that of the
 * previous LateUpdate. Places come first, since addPlace returns the index that watch takes. A
 * notice that comes up is written to the entries and starts its place's timer; once it goes down,
 * the place's copy stands in until the time is up. RuleMeeting, fed by trigger events, supplies
 * the rule behind a coin notice.
 */
#include "scenes/NoticeLog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace blinker {

namespace {

/// A coin notice comes in the step its volume is met, seen by the end of that frame.
constexpr double MetJustNow = 0.1;
constexpr std::size_t KeptEntries = 50;

}  // namespace

void RuleMeeting::reflect(Reflect<RuleMeeting, ClassInfo>& r) {
    r.field("tag", &RuleMeeting::tag).field("at", &RuleMeeting::at);
}

void RuleMeeting::met(const GameObject& other) {
    // Asked as a gain because each known tag has wording for one, while the zebra crossing has
    // none for a loss. A trigger without a rule leaves the last meeting as it was.
    if (NoticeLog::ruleOf(other.tag(), true).empty()) return;
    tag = other.tag();
    at = time().time();
}

void RuleMeeting::OnTriggerEnter(GameObject& other) {
    // The zebra crossing is noted on entry as well as on exit, the other rule volumes on exit
    // only.
    if (other.compareTag("ZebraPass")) met(other);
}

void RuleMeeting::OnTriggerExit(GameObject& other) { met(other); }

void NoticeLog::reflect(Reflect<NoticeLog, ClassInfo>& r) {
    r.field("meeting", &NoticeLog::meeting)
        .field("rows", &NoticeLog::rows)
        .field("holdSeconds", &NoticeLog::holdSeconds)
        .field("entries", &NoticeLog::entries)
        .field("last", &NoticeLog::last)
        .field("holding", &NoticeLog::holding);
}

int NoticeLog::addPlace(GameObject& copy, Panel& frame, Text& text) {
    places_.push_back({&copy, &frame, &text});
    copy.setActive(false);
    return static_cast<int>(places_.size()) - 1;
}

void NoticeLog::watch(GameObject& notice, std::string text, Kind kind, int place, UiColor colour) {
    // The state at this moment counts as already seen, so a notice that is up when registered
    // makes no entry until it has gone down and come up again.
    watched_.push_back({&notice, std::move(text), kind, place, colour, notice.activeSelf()});
}

std::string NoticeLog::ruleOf(const std::string& tag, bool gain) {
    const bool right = tag == "RightIndicator" || tag == "RightIndicator2";
    const bool left = tag == "LeftIndicator" || tag == "LeftIndicator2";
    if (right || left) {
        const char* side = right ? "right" : "left";
        return gain ? std::string(side) + " indicator on for the turn"
                    : std::string("turned without the ") + side + " indicator";
    }
    if (tag == "TrafficLight") return gain ? "went on green" : "went on red";
    if (tag == "StopWithSpeed") return gain ? "slow at the stop line" : "over 20 km/h at the stop line";
    if (tag == "ZebraPass") return gain ? "gave way at the zebra crossing" : "";
    return "";
}

std::string NoticeLog::clock(double seconds) {
    // Rounded down and kept at zero or above: 65.9 s gives 65, which reads "1:05".
    const long s = std::max(0L, static_cast<long>(std::floor(seconds)));
    char text[24];
    std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
    return text;
}

std::string NoticeLog::listed(const Watched& w) const {
    if (w.kind != Kind::CoinGain && w.kind != Kind::CoinLoss) return w.text;
    const bool gain = w.kind == Kind::CoinGain;
    // The rule the coins were for: the rule volume the car has just met.
    std::string rule;
    if (const RuleMeeting* m = meeting.get(); m && m->at >= 0.0 && time().time() - m->at <= MetJustNow)
        rule = ruleOf(m->tag, gain);
    if (rule.empty()) return w.text;
    return std::string(gain ? "+ Coins: " : "- Coins: ") + rule;
}

void NoticeLog::fillRows() {
    const std::size_t n = rows.size();
    for (std::size_t i = 0; i < n; ++i) {
        Text* row = rows[static_cast<std::int64_t>(i)].get();
        if (!row) continue;
        // With seven entries row 0 gets entries[6] and row 4 gets entries[2]; rows left over are
        // blanked.
        if (i < entries.size())
            row->text = entries[entries.size() - 1 - i];
        else
            row->text = entries.empty() && i == 0 ? "No notices yet" : "";
    }
}

void NoticeLog::Start() {
    start_ = time().time();
    fillRows();
}

void NoticeLog::LateUpdate() {
    const double now = time().time();
    bool listChanged = false;
    for (std::size_t i = 0; i < watched_.size(); ++i) {
        Watched& w = watched_[i];
        const bool shown = w.notice && w.notice->activeSelf();
        // Only the change from hidden to shown counts, so a notice that stays up is listed once.
        if (shown && !w.shown) {
            if (w.place >= 0 && w.place < static_cast<int>(places_.size())) {
                places_[static_cast<std::size_t>(w.place)].current = static_cast<int>(i);
                places_[static_cast<std::size_t>(w.place)].since = now;
            }
            last = listed(w);
            entries.push_back(clock(now - start_) + "  " + last);
            // The oldest entry is at the front, so that one goes when a 51st arrives.
            if (entries.size() > KeptEntries) entries.erase(entries.begin());
            listChanged = true;
        }
        w.shown = shown;
    }
    if (listChanged) fillRows();

    holding = false;
    for (std::size_t p = 0; p < places_.size(); ++p) {
        Place& place = places_[p];
        GameObject* copy = place.copy.get();
        if (!copy) continue;
        bool originalUp = false;
        for (const Watched& w : watched_)
            if (w.place == static_cast<int>(p) && w.shown) originalUp = true;
        // The time runs from when the notice came up, not from when it went. With 3 s, one that
        // shows at 10.0 and hides at 11.0 is held until 13.0; one that stays up for 4 s gets no
        // copy.
        const bool hold = place.current >= 0 && !originalUp && now - place.since < holdSeconds;
        if (hold) {
            const Watched& w = watched_[static_cast<std::size_t>(place.current)];
            if (Text* text = place.text.get()) text->text = w.text;
            if (Panel* frame = place.frame.get()) frame->color = w.colour;
        }
        if (copy->activeSelf() != hold) copy->setActive(hold);
        holding = holding || hold;
    }
}

}  // namespace blinker
