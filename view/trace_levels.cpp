/*
 * Thins a long trace to suit the zoom and hands the result to a graph. setData() takes the full
 * trace and drops old copies; show() counts the samples in view, turns that into a bucket size and
 * swaps the graph's data only when the size changes. level() builds a copy from the full trace on
 * first use and keeps it, so returning to a zoom costs no new reduction.
 */
#include "trace_levels.h"

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

namespace lumetra {

namespace {
constexpr int LevelStep = 2;  // each copy has half the buckets of the one before
}  // namespace

TracePoints Envelope(const std::vector<double>& keys, const std::vector<double>& values, int bucket)
{
    TracePoints out;
    const std::size_t n = std::min(keys.size(), values.size());
    if (bucket <= 1) {
        out.keys.assign(keys.begin(), keys.begin() + std::ptrdiff_t(n));
        out.values.assign(values.begin(), values.begin() + std::ptrdiff_t(n));
        return out;
    }
    const auto size = static_cast<std::size_t>(bucket);
    out.keys.reserve(3 * (n / size + 1));
    out.values.reserve(3 * (n / size + 1));
    for (std::size_t from = 0; from < n; from += size) {
        const std::size_t to = std::min(n, from + size);
        // `n` stands for "none found"; being larger than every index, it sorts to the end of
        // `picked`. Values 3, 1, NaN, 5 in one bucket give the indices 1, 2, 3.
        std::size_t low = n, high = n, gap = n;
        for (std::size_t i = from; i < to; ++i) {
            const double v = values[i];
            if (std::isnan(v)) {
                gap = gap == n ? i : gap;
                continue;
            }
            if (low == n || v < values[low])
                low = i;
            if (high == n || v > values[high])
                high = i;
        }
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
    }
    return out;
}

int BucketFor(int visible, int pixels)
{
    int bucket = 1;
    // 10000 points over 1000 pixels stop at 8, since 16 would leave only 625 buckets. The floor of
    // one pixel is what ends the loop when `pixels` is zero.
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
    // Must match the copy handed over next, or show() could skip a swap that is needed.
    bucket_ = 1;
    graph_->setData(level(1));
}

void TraceLevels::clear()
{
    keys_.clear();
    values_.clear();
    // The graph's container may be one of these and is emptied in place below, so the cache must
    // not go on offering it.
    levels_.clear();
    bucket_ = 1;
    if (graph_)
        graph_->data()->clear();
}

QSharedPointer<QCPDataContainer<QCPGraphData>> TraceLevels::level(int bucket)
{
    std::size_t k = 0;
    for (int b = 1; b < bucket; b *= LevelStep)
        ++k;
    if (levels_.size() <= k)
        levels_.resize(k + 1);
    if (!levels_[k]) {
        const TracePoints points = Envelope(keys_, values_, bucket);
        auto container = QSharedPointer<QCPDataContainer<QCPGraphData>>::create();
        QVector<QCPGraphData> data(static_cast<int>(points.keys.size()));
        for (int i = 0; i < data.size(); ++i)
            data[i] = QCPGraphData(points.keys[std::size_t(i)], points.values[std::size_t(i)]);
        // `true` says the data is already sorted, which holds as long as the keys came in
        // ascending.
        container->set(data, true);
        levels_[k] = container;
    }
    return levels_[k];
}

void TraceLevels::show(double from, double to, int pixels)
{
    if (!graph_ || keys_.empty())
        return;
    const auto first = std::lower_bound(keys_.begin(), keys_.end(), from);
    const auto last = std::upper_bound(keys_.begin(), keys_.end(), to);
    const int bucket = BucketFor(static_cast<int>(last - first), pixels);
    if (bucket == bucket_)
        return;
    bucket_ = bucket;
    graph_->setData(level(bucket));
}

}  // namespace lumetra
