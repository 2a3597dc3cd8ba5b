// Drift's way back to the course. A car that has been off the course for
// `patience` seconds while it is driven, or whose driver asks (the BACK TO
// TRACK button, or R), is held for a second behind a short fade and set down on
// the road at the level's last arrow it passed, facing on along the course.
// The countdown runs on meanwhile; nothing the judges count changes. On the
// controller's object in drift mode; the scene gives it the level's course.
#pragma once

#include <optional>

#include "levels/DriftCourse.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UiWidgets.h"

namespace blinker {

class DriftJudge;

class BackToTrack : public Behaviour<BackToTrack> {
public:
    static constexpr const char* typeName = "BackToTrack";
    static void reflect(Reflect<BackToTrack, ClassInfo>& r);

    float patience = 3.0f;      ///< (s) off the course, driving, before the car is put back
    float offCourseFor = 0.0f;  ///< (s) off the course so far while driving; 0 on it
    int returns = 0;            ///< times the car was put back in this level
    Ref<GameObject> notice;     ///< shown while the car is off the course, counting down
    Ref<Text> noticeText;
    Ref<GameObject> fadeToBlack;    ///< shown as the hold begins
    Ref<GameObject> fadeFromBlack;  ///< shown as the car is set down
    /// The level's course, in the scene's space (level roots stand at the origin).
    std::optional<DriftCourse> course;

    void FixedUpdate() override;
    void Update() override;

    /// "ReturnToTrack": the hold begins; the car is set down 0.3 s later and
    /// let go 1 s after the start. Nothing while a return is under way.
    void returnToTrack();
    bool returning() const { return returning_; }

private:
    // Reached as delayed calls.
    void placeOnTrack();
    void releaseOnTrack();

    /// The player drives: controls showing, no pause, the car free and the course not yet finished.
    bool driving() const;
    DriftJudge* judge() const;

    bool returning_ = false;
};

}  // namespace blinker
