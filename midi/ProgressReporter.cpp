/*
 * Stores a step count and a current step. Whenever a setter changes one of them, it emits that
 * value's own signal, then progressUpdated with both values.
 */
#include "midi/ProgressReporter.h"

ProgressReporter::ProgressReporter() : QObject(nullptr) {}

void ProgressReporter::setNumProgressSteps(int numSteps)
{
    if (numSteps == this->numSteps)
        return;
    this->numSteps = numSteps;
    emit numProgressStepsChangedTo(numSteps);
    emit progressUpdated(currStep, numSteps);
}

void ProgressReporter::setCurrentProgressStep(int currStep)
{
    if (currStep == this->currStep)
        return;
    this->currStep = currStep;
    emit currentProgressStepChangedTo(currStep);
    emit progressUpdated(currStep, numSteps);
}
