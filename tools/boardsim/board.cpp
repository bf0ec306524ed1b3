/*
 * Turns command bytes into timed reply bytes and hands them out once the caller's clock reaches
 * their due times. command() works out a due time for each reply byte and queues it in pending_;
 * takeDue() moves what is due to the caller, by way of held_ when hold-back is on, and nextDue()
 * tells the caller how long it may sleep. The class reads no clock itself, so the times passed in
 * must come from the same clock as startNs.
 */
#include "board.h"

#include <algorithm>
#include <cmath>

namespace boardsim {

using lumetra::IdentifyCommand;
using lumetra::SampleCommand;
using lumetra::SampleReplySize;
using lumetra::SingleShotCommand;
using lumetra::SingleShotCount;

Board::Board(const BoardConfig& config, std::int64_t startNs) : config_(config), startNs_(startNs)
{
    // The rate is a divisor, so a rate of 0 leaves nextGarbageNs_ at -1, which takeDue() and
    // nextDue() take as off. At 4 bytes per second the first one is due 250 ms after the start.
    if (config_.garbagePerSecond > 0.0)
        nextGarbageNs_ = startNs_ + static_cast<std::int64_t>(1e9 / config_.garbagePerSecond);
}

std::uint8_t Board::reading(int channel, std::int64_t atNs)
{
    const auto c = static_cast<std::size_t>(channel);
    // Counted when the reading is made, not when it is sent: a byte left out by dropIndex still
    // uses up its number.
    const std::uint64_t index = readings_[c]++;
    const double timeMs = config_.byCount ? static_cast<double>(index)
                                          : static_cast<double>(atNs - startNs_) / 1e6;
    return Evaluate(config_.channels[c], timeMs, index);
}

void Board::schedule(std::int64_t dueNs, std::uint8_t byte)
{
    // A multimap keeps equal keys in insertion order, so bytes due at the same time leave in the
    // order they were scheduled.
    pending_.emplace(dueNs, byte);
}

std::int64_t Board::lineFreeFrom(std::int64_t nowNs) const
{
    return std::max(nowNs, lineBusyUntil_);
}

void Board::command(std::uint8_t byte, std::int64_t nowNs)
{
    if (config_.noReply)
        return;
    // The command itself took one byte time on its way to the board.
    const std::int64_t base = lineFreeFrom(nowNs + ByteTimeNs);
    if (byte == IdentifyCommand) {
        lineBusyUntil_ = base + lumetra::IdentifyReplySize * ByteTimeNs;
        schedule(lineBusyUntil_, static_cast<std::uint8_t>(config_.identifyAnswer));
    } else if (byte == SampleCommand) {
        // Without faultsWhenArmed every sample reply is spoiled; with it, clearing armed_ below
        // limits the faults to one reply per arm().
        const bool spoiled = !config_.faultsWhenArmed || armed_;
        armed_ = false;
        std::vector<std::uint8_t> reply;
        for (int ch = 0; ch < SampleReplySize; ++ch)
            reply.push_back(reading(ch, nowNs));
        if (spoiled && config_.extra)
            reply.push_back(ExtraByte);
        const int last = static_cast<int>(reply.size()) - 1;
        const std::int64_t lateNs = spoiled ? config_.lateNs : 0;
        const int dropIndex = spoiled ? config_.dropIndex : -1;
        for (int i = 0; i <= last; ++i) {
            // A dropped byte keeps its time slot, so the bytes after it do not move up. On an idle
            // line with the command at 0, base is 520833 and the first byte is due at 1041666.
            const std::int64_t due = base + (i + 1) * ByteTimeNs;
            if (i != dropIndex)
                schedule(i == last ? due + lateNs : due, reply[static_cast<std::size_t>(i)]);
        }
        lineBusyUntil_ = base + (last + 1) * ByteTimeNs;
    } else if (byte == SingleShotCommand) {
        for (int k = 0; k < SingleShotCount; ++k) {
            const std::int64_t due = base + ByteTimeNs + k * SingleShotStepNs;
            // All readings are made now, but each with the signal time of its own step, so a
            // clocked signal moves on by 1 ms per reading.
            schedule(due, reading(0, nowNs + k * SingleShotStepNs));
        }
        lineBusyUntil_ = base + ByteTimeNs + (SingleShotCount - 1) * SingleShotStepNs;
    }
}

std::vector<std::uint8_t> Board::takeDue(std::int64_t nowNs)
{
    std::vector<std::uint8_t> out;
    // Catches up on every interval since the last call. The bytes keep their own due times and so
    // sort in among the replies.
    while (nextGarbageNs_ >= 0 && nextGarbageNs_ <= nowNs) {
        garbageState_ = garbageState_ * 1103515245u + 12345u;
        schedule(nextGarbageNs_, static_cast<std::uint8_t>(garbageState_ >> 16));
        // At least 1 ns, since a step rounded down to 0 would never end this loop.
        nextGarbageNs_ += std::max<std::int64_t>(1, static_cast<std::int64_t>(1e9 / config_.garbagePerSecond));
    }
    auto release = [&] {
        out.insert(out.end(), held_.begin(), held_.end());
        held_.clear();
        releaseNs_ = -1;
    };
    auto it = pending_.begin();
    while (it != pending_.end() && it->first <= nowNs) {
        if (config_.holdNs <= 0) {
            out.push_back(it->second);
        } else {
            // A byte that comes due once the timer ran out starts the next batch.
            if (!held_.empty() && it->first >= releaseNs_)
                release();
            // Counted from the due time, not from nowNs, so a late call still forms the same
            // batches. With a hold of 1 ms, bytes due at 10.0 and 10.5 ms go out at 11.0; one due
            // at 11.2 opens a batch that ends at 12.2.
            if (held_.empty())
                releaseNs_ = it->first + config_.holdNs;
            held_.push_back(it->second);
        }
        it = pending_.erase(it);
    }
    if (!held_.empty() && nowNs >= releaseNs_)
        release();
    return out;
}

std::int64_t Board::nextDue() const
{
    std::int64_t next = pending_.empty() ? -1 : pending_.begin()->first;
    // -1 means none here, so it is tested apart; a plain minimum would let it win over real times.
    if (nextGarbageNs_ >= 0 && (next < 0 || nextGarbageNs_ < next))
        next = nextGarbageNs_;
    if (!held_.empty() && (next < 0 || releaseNs_ < next))
        next = releaseNs_;
    return next;
}

}  // namespace boardsim
