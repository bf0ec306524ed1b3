#pragma once
// The last records taken while a trigger is armed, as the run will keep them
// (whole-reply flag and send time with each). It holds as many as the
// pre-trigger asks for; at the trigger they become the run's first records,
// oldest first. Room for all of them is taken once, so a capture step never
// allocates.

#include "run.h"
#include "sample_record.h"

#include <QtGlobal>

#include <vector>

namespace lumetra {

class PreTriggerRing {
public:
    // Holds up to `capacity` (0 or more) samples.
    explicit PreTriggerRing(int capacity);

    // Keeps `sample`, dropping the oldest when full.
    void push(const KeptSample& sample);
    // The newest sample holds no whole reply after all (bytes came after it).
    void markNewest();
    // Forgets every sample; the capacity stays.
    void clear();

    int capacity() const { return static_cast<int>(slots_.size()); }
    int size() const { return size_; }
    // How many the pre-trigger asked for and the ring did not get: the
    // trigger came before it was full.
    int missing() const { return capacity() - size_; }

    // Sample `i` counted from the oldest kept (0..size() - 1).
    const KeptSample& at(int i) const;
    // Every kept sample, oldest first.
    std::vector<KeptSample> oldestFirst() const;

private:
    std::vector<KeptSample> slots_;
    int next_ = 0;  // where the next sample goes
    int size_ = 0;
};

}  // namespace lumetra
