#pragma once
// Traces of many records drawn fast at any zoom. Where many records share a
// pixel column, a line through each column's lowest and highest value looks
// the same as one through every record; so each trace keeps coarser copies
// of itself (buckets of 2, 4, 8, ... records, each reduced to its lowest
// and highest point, at their own times) and the plot is handed the coarsest
// copy that still has a bucket to each pixel column (where a bucket spans a
// column's edge, its extreme may show in the neighbouring column). Envelope()
// is the reduction (widget-free); TraceLevels feeds a QCustomPlot graph.

#include <QSharedPointer>

#include <vector>

class QCPGraph;
template <class DataType>
class QCPDataContainer;
class QCPGraphData;

namespace lumetra {

struct TracePoints {
    std::vector<double> keys;
    std::vector<double> values;
};

// Buckets of `bucket` consecutive points: each gives its lowest and its
// highest value at their own keys, in key order; a bucket that holds a gap
// (NaN) keeps one at the gap's key, so that the line breaks there too. A
// bucket of 1 gives the points as they are. `keys` ascending.
TracePoints Envelope(const std::vector<double>& keys, const std::vector<double>& values, int bucket);
// The same from the bucket that starts at point `start` (a multiple of
// `bucket`) on, with the number of points each bucket gave.
TracePoints EnvelopeFrom(const std::vector<double>& keys, const std::vector<double>& values, int bucket,
                         std::size_t start, std::vector<int>* pointsPerBucket);

// The coarsest bucket (1, 2, 4, ...) that leaves at least one bucket to a
// pixel column for `visible` points over `pixels` columns.
int BucketFor(int visible, int pixels);

class TraceLevels {
public:
    // The graph's whole trace; it is handed the finest copy until show().
    void setData(QCPGraph* graph, std::vector<double> keys, std::vector<double> values);
    // The trace grew, or changed from index `from` on: `keys` and `values`
    // hold it from there to its new end. Each copy made so far redoes its
    // buckets from the one that holds `from`, the rest stay as they are.
    void update(int from, std::vector<double> keys, std::vector<double> values);
    int size() const { return static_cast<int>(keys_.size()); }
    // Hands the graph the copy fit for the time range `from`..`to` over `pixels` columns.
    void show(double from, double to, int pixels);
    void clear();
    QCPGraph* graph() const { return graph_; }
    int bucketShown() const { return bucket_; }

private:
    QSharedPointer<QCPDataContainer<QCPGraphData>> level(int bucket);
    void updateLevel(std::size_t k, int bucket, int from);

    QCPGraph* graph_ = nullptr;
    std::vector<double> keys_;
    std::vector<double> values_;
    // Made when first needed: index k holds buckets of 2^k.
    std::vector<QSharedPointer<QCPDataContainer<QCPGraphData>>> levels_;
    // Per copy: how many points its buckets 0..j gave, at index j.
    std::vector<std::vector<int>> bucketEnds_;
    int bucket_ = 0;
};

}  // namespace lumetra
