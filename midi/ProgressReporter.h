#ifndef PLEXWYN_MIDI_PROGRESSREPORTER_H
#define PLEXWYN_MIDI_PROGRESSREPORTER_H

#include <QObject>

// The progress of one file read or write: a step count and the current step.
// Each setter emits only on a real change. GUI thread only.
class ProgressReporter : public QObject
{
    Q_OBJECT

public:
    ProgressReporter();

    void setNumProgressSteps(int numSteps);
    void setCurrentProgressStep(int currStep);

signals:
    void numProgressStepsChangedTo(int numSteps);
    void currentProgressStepChangedTo(int currStep);
    void progressUpdated(int currStep, int numSteps);

private:
    int numSteps = 0;
    int currStep = 0;
};

#endif // PLEXWYN_MIDI_PROGRESSREPORTER_H
