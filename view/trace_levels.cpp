/*
 * Reduces one trace to envelopes of its lows and highs at bucket sizes 1, 2, 4, ... and hands the
 * graph the one that suits the zoom. setData() stores the trace and shows bucket 1; show() counts
 * the records in view, picks a bucket and asks level() for that copy, which is built on first use
 * and then reused. The graph and levels_ share the same container, so points that update() writes
 * in place reach the graph without another setData(). bucketEnds_ must change together with
 * levels_, as it tells where a bucket's points start.
 */
#include "trace_levels.h"

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

namespace lumetra {

namespace {
constexpr int LevelStep = 2;  // each copy has half the buckets of the one before
}  // namespace

TracePoints EnvelopeFrom(const std::vector<double>& keys, const std::vector<double>& values, int bucket,
                         std::size_t start, std::vector<int>* pointsPerBucket)
{
    TracePoints out;
    const std::size_t n = std::min(keys.size(), values.size());
    const auto size = static_cast<std::size_t>(std::max(1, bucket));
    if (start >= n)
        return out;
    // A bucket gives up to three points (low, high, gap), hence the factor 3; the + 1 covers a
    // shorter last bucket.
    out.keys.reserve(size == 1 ? n - start : 3 * ((n - start) / size + 1));
    out.values.reserve(out.keys.capacity());
    for (std::size_t from = start; from < n; from += size) {
        const std::size_t before = out.keys.size();
        const std::size_t to = std::min(n, from + size);
        // The index n stands for "none found", since it is past every valid index.
        std::size_t low = n, high = n, gap = n;
        for (std::size_t i = from; i < to; ++i) {
            const double v = values[i];
            // NaN must not reach the comparisons below, where it would never count as lower or
            // higher. Only the first gap of a bucket is kept.
            if (std::isnan(v)) {
                gap = gap == n ? i : gap;
                continue;
            }
            if (low == n || v < values[low])
                low = i;
            if (high == n || v > values[high])
                high = i;
        }
        // Sorting puts the picks in key order, moves the "none" entries to the end and makes equal
        // indices neighbours. Values 5, 1, NaN, 9 give indices 1, 2, 3; a bucket of equal values
        // has low == high and gives one point.
        std::size_t picked[3] = {low, high, gap};
        std::sort(std::begin(picked), std::end(picked));
        std::size_t last = n;
        for (std::size_t i : picked) {
            if (i == n || i == last)
                continue;
            out.keys.push_back(keys[i]);
            out.values.push_back(values[i]);
            last = i;
        }
        if (pointsPerBucket)
            pointsPerBucket->push_back(static_cast<int>(out.keys.size() - before));
    }
    return out;
}

TracePoints Envelope(const std::vector<double>& keys, const std::vector<double>& values, int bucket)
{
    return EnvelopeFrom(keys, values, bucket, 0, nullptr);
}

int BucketFor(int visible, int pixels)
{
    int bucket = 1;
    // 10000 records over 1000 pixels: 5000, 2500 and 1250 buckets are enough, 625 are not, so the
    // result is 8. Taking at least one pixel ends the loop once the quotient reaches 0.
    while (visible / (bucket * LevelStep) >= std::max(1, pixels))
        bucket *= LevelStep;
    return bucket;
}

void TraceLevels::setData(QCPGraph* graph, std::vector<double> keys, std::vector<double> values)
{
    graph_ = graph;
    keys_ = std::move(keys);
    values_ = std::move(values);
    levels_.clear();
    bucketEnds_.clear();
    bucket_ = 1;
    graph_->setData(level(1));
}

void TraceLevels::update(int from, std::vector<double> keys, std::vector<double> values)
{
    // A start beyond the end is treated as an append. Everything from `from` on is replaced, so
    // the trace may also get shorter.
    from = std::clamp(from, 0, size());
    keys_.resize(std::size_t(from));
    values_.resize(std::size_t(from));
    keys_.insert(keys_.end(), keys.begin(), keys.end());
    values_.insert(values_.end(), values.begin(), values.end());
    int bucket = 1;
    for (std::size_t k = 0; k < levels_.size(); ++k, bucket *= LevelStep)
        if (levels_[k])
            updateLevel(k, bucket, from);
}

void TraceLevels::updateLevel(std::size_t k, int bucket, int from)
{
    QCPDataContainer<QCPGraphData>& data = *levels_[k];
    std::vector<int>& ends = bucketEnds_[k];
    // The bucket holding `from` is redone whole: with buckets of 4 and from = 10, first is 2 and
    // the reduction starts again at record 8.
    const std::size_t first = std::size_t(from / bucket);
    // Points the untouched buckets gave: they stay in the container as they are.
    const int kept = first == 0 || ends.empty() ? 0 : ends[std::min(first, ends.size()) - 1];
    std::vector<int> tailEnds;
    const TracePoints tail = EnvelopeFrom(keys_, values_, bucket, first * std::size_t(bucket), &tailEnds);
    const int held = data.size();
    const int tailSize = static_cast<int>(tail.keys.size());
    // Overwriting and appending cannot remove points, so a shrunken copy is rebuilt by level().
    // That makes a new container, which the graph must be given if it shows this bucket.
    if (kept + tailSize < held) {
        // Fewer points than before: made anew (seldom; a reply found incomplete).
        levels_[k].reset();
        level(bucket);
        if (graph_ && bucket_ == bucket)
            graph_->setData(levels_[k]);
        return;
    }
    // Points of the changed buckets written over in place, the rest added at the end.
    auto it = data.begin() + kept;
    int i = 0;
    for (; kept + i < held; ++i, ++it)
        *it = QCPGraphData(tail.keys[std::size_t(i)], tail.values[std::size_t(i)]);
    QVector<QCPGraphData> added;
    added.reserve(tailSize - i);
    for (; i < tailSize; ++i)
        added.append(QCPGraphData(tail.keys[std::size_t(i)], tail.values[std::size_t(i)]));
    data.add(added, true);
    // Running totals again: the untouched buckets keep theirs, and each redone one adds its count
    // to the total before it.
    ends.resize(first);
    for (int count : tailEnds)
        ends.push_back((ends.empty() ? 0 : ends.back()) + count);
}

void TraceLevels::clear()
{
    keys_.clear();
    values_.clear();
    levels_.clear();
    bucketEnds_.clear();
    bucket_ = 1;
    if (graph_)
        graph_->data()->clear();
}

QSharedPointer<QCPDataContainer<QCPGraphData>> TraceLevels::level(int bucket)
{
    std::size_t k = 0;
    // Turns the bucket size into its index: 1 gives 0, 8 gives 3.
    for (int b = 1; b < bucket; b *= LevelStep)
        ++k;
    if (levels_.size() <= k)
        levels_.resize(k + 1);
    if (bucketEnds_.size() <= k)
        bucketEnds_.resize(k + 1);
    if (!levels_[k]) {
        std::vector<int>& ends = bucketEnds_[k];
        ends.clear();
        const TracePoints points = EnvelopeFrom(keys_, values_, bucket, 0, &ends);
        // Counts per bucket become running totals: 2, 1, 3 turn into 2, 3, 6.
        for (std::size_t j = 1; j < ends.size(); ++j)
            ends[j] += ends[j - 1];
        auto container = QSharedPointer<QCPDataContainer<QCPGraphData>>::create();
        QVector<QCPGraphData> data(static_cast<int>(points.keys.size()));
        for (int i = 0; i < data.size(); ++i)
            data[i] = QCPGraphData(points.keys[std::size_t(i)], points.values[std::size_t(i)]);
        container->set(data, true);
        levels_[k] = container;
    }
    return levels_[k];
}

void TraceLevels::show(double from, double to, int pixels)
{
    if (!graph_ || keys_.empty())
        return;
    // Binary searches, which is why the keys must be ascending.
    const auto first = std::lower_bound(keys_.begin(), keys_.end(), from);
    const auto last = std::upper_bound(keys_.begin(), keys_.end(), to);
    const int bucket = BucketFor(static_cast<int>(last - first), pixels);
    if (bucket == bucket_)
        return;
    bucket_ = bucket;
    graph_->setData(level(bucket));
}

}  // namespace lumetra
