/*
 * Keeps the latest samples in a fixed number of slots, overwriting the oldest once full.
 */
#include "pre_trigger_ring.h"

#include <stdexcept>

namespace lumetra {

// A negative capacity becomes 0; push() then returns before its modulo could divide by zero.
PreTriggerRing::PreTriggerRing(int capacity) : slots_(static_cast<std::size_t>(capacity > 0 ? capacity : 0)) {}

void PreTriggerRing::push(const KeptSample& sample)
{
    if (slots_.empty())
        return;
    slots_[static_cast<std::size_t>(next_)] = sample;
    next_ = (next_ + 1) % capacity();
    if (size_ < capacity())
        ++size_;
}

void PreTriggerRing::markNewest()
{
    if (size_ == 0)
        return;
    // One slot behind next_, wrapping round: with capacity 4 and next_ 0 this is slot 3.
    const int newest = (next_ + capacity() - 1) % capacity();
    slots_[static_cast<std::size_t>(newest)].wholeReply = false;
}

void PreTriggerRing::clear()
{
    next_ = 0;
    size_ = 0;
}

const KeptSample& PreTriggerRing::at(int i) const
{
    if (i < 0 || i >= size_)
        throw std::out_of_range("PreTriggerRing::at outside the kept samples");
    // While the ring is not full the oldest is in slot 0; once full, it is the
    // one the next push overwrites.
    const int oldest = size_ < capacity() ? 0 : next_;
    // Capacity 4, full, next_ 1: at(0) reads slot 1 and at(3) reads slot 0.
    return slots_[static_cast<std::size_t>((oldest + i) % capacity())];
}

std::vector<KeptSample> PreTriggerRing::oldestFirst() const
{
    std::vector<KeptSample> kept;
    kept.reserve(static_cast<std::size_t>(size_));
    for (int i = 0; i < size_; ++i)
        kept.push_back(at(i));
    return kept;
}

}  // namespace lumetra
