#pragma once
// What an assistive tool that is already listening is told of changes.
//
// A screen reader keeps the names and states it has read and changes them
// only when told. Qt tells it when a widget is shown or hidden ("showing"
// only), checked or renamed, and nothing else: not that a control became
// visible with its sheet, that a sibling now covers it or uncovers it, that
// a child was added, or that a name computed from other controls changed.
// So the tool's picture drifts from what a fresh reading gives. Here every
// change of the application's accessible objects is followed by a walk of
// the windows that compares each object with what the tool was last told,
// and tells the differences: states, names, descriptions and children.

#include <QAccessible>
#include <QString>

class QWidget;

// Receives what listening tools are to be told; over AT-SPI on Linux,
// recorded in tests.
class TAccessibleEventSink {
public:
    virtual ~TAccessibleEventSink() = default;
    // state: an AT-SPI state name ("showing", "visible", "checked", ...).
    virtual void StateChanged(QAccessibleInterface* object, const char* state, bool value) = 0;
    virtual void NameChanged(QAccessibleInterface* object, const QString& name) = 0;
    virtual void DescriptionChanged(QAccessibleInterface* object, const QString& description) = 0;
    virtual void ChildAdded(QAccessibleInterface* parent, int index,
                            QAccessibleInterface* child) = 0;
    // The child may be gone already: only its id is left.
    virtual void ChildRemoved(QAccessibleInterface* parent, int index, QAccessible::Id child) = 0;
};

// From now on tells sink of every change (null stops), after reading the
// windows once without telling anything: what exists when a tool starts
// listening, it reads afresh. Does not own sink. Needs QAccessible active.
void ListenToAccessibleChanges(TAccessibleEventSink* sink);

// From now on the widgets' announcements and the hold on activation notices
// (describe/Describe.h) reach listening tools. Once per process is enough;
// ListenToAccessibleChanges does it as well.
void FollowAccessibleNotices();

// Compares the windows with what the listening tool was last told now
// instead of once the current event is handled.
void TellAccessibleChangesNow();

// Tells listening tools which window is active and which control has the
// focus, as if each had just been activated and focused: for a tool that
// started listening after they were.
void AnnounceActiveWindow();
