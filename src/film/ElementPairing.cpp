/*
 * Works out, for each element of film A that takes part, which one or two elements of film B
 * supply the value to subtract. The constructor runs its steps in a fixed order, since each builds
 * on the last: the grid test decides how elements are paired, the pairs fix the range of A's
 * elements, that range clips A's layers, and the clipped layers yield the interfaces. Positions
 * are measured from each film's own first boundary, so films whose coordinates start at different
 * offsets can still match.
 */
#include "film/ElementPairing.h"

#include "film/FilmDataSource.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace kinetra {

namespace {

// Positions are singles in cm: a thousandth of a millimetre tells grids apart that differ, and
// takes two written the same way as one.
constexpr double kSamePlaceCm = 1e-4;
// Layer boundaries of two films meet when they are this close (cm).
constexpr double kSameInterfaceCm = 1e-3;

// The first element of each layer, then the element count: L + 1 entries.
std::vector<int> layerStarts(const TFilmDataSource& source) {
    std::vector<int> starts{0};
    for (const TFilmLayer& layer : source.Layers)
        starts.push_back(
            std::min(starts.back() + std::max(layer.ElementCount, 0), source.ElementCount));
    // The last layer takes up whatever the layer counts leave over: counts 3 and 4 in a film of 10
    // elements give 0, 3, 10.
    starts.back() = source.ElementCount;
    return starts;
}

double origin(const TFilmDataSource& source) {
    return double(source.Boundaries[0]);
}

double thickness(const TFilmDataSource& source) {
    return double(source.Boundaries[std::size_t(source.ElementCount)]) - origin(source);
}

double centre(const TFilmDataSource& source, int element) {
    return double(source.Centres[std::size_t(element)]) - origin(source);
}

double boundary(const TFilmDataSource& source, int element) {
    return double(source.Boundaries[std::size_t(element)]) - origin(source);
}

bool sameGrid(const TFilmDataSource& a, const TFilmDataSource& b) {
    if (a.ElementCount != b.ElementCount)
        return false;
    // One more boundary than elements, hence the <=.
    for (int i = 0; i <= a.ElementCount; ++i)
        if (std::abs(boundary(a, i) - boundary(b, i)) > kSamePlaceCm)
            return false;
    return true;
}

// The layer of `source` holding the element.
int layerOfElement(const std::vector<int>& starts, int element) {
    // The closing element count is left out of the search. Of layers with equal starts the last is
    // found, which skips empty ones: with starts 0, 3, 3, 7 element 3 belongs to layer 2.
    const auto after = std::upper_bound(starts.begin(), starts.end() - 1, element);
    return std::max(int(after - starts.begin()) - 1, 0);
}

// Maps a position in A (cm from A's surface 1) to the same depth in B.
struct DepthMap {
    bool inside;
    double thicknessA;
    double thicknessB;
    double operator()(double positionA) const {
        // Inside keeps the distance to surface 2: with A 20 cm and B 30 cm thick, 5 cm in A maps
        // to 30 - (20 - 5) = 15 cm in B.
        return inside ? thicknessB - (thicknessA - positionA) : positionA;
    }
};

// B's value at `x` (cm from B's surface 1), within the layer of B that holds it.
TElementPairing::Pair pairAt(const TFilmDataSource& b, const std::vector<int>& starts, double x) {
    int layer = 0;
    const int layers = int(starts.size()) - 1;
    // A position exactly on a boundary goes to the layer after it; empty layers are stepped over.
    while (layer + 1 < layers &&
           (starts[layer + 1] == starts[layer] || x >= boundary(b, starts[layer + 1]))) {
        ++layer;
    }
    // Empty layers at the end hold nothing: the last one with elements does.
    while (layer > 0 && starts[layer + 1] == starts[layer])
        --layer;
    const int first = starts[layer];
    const int last = starts[layer + 1] - 1;
    // At or before the first centre, and likewise past the last, the layer's own end value is
    // held. A layer with a single element always returns from one of these two tests, so the
    // search below has at least two centres.
    if (x <= centre(b, first) + kSamePlaceCm)
        return {first, first, 0};
    if (x >= centre(b, last) - kSamePlaceCm)
        return {last, last, 0};
    int low = first;
    while (low + 1 < last && centre(b, low + 1) <= x)
        ++low;
    const double below = centre(b, low);
    const double above = centre(b, low + 1);
    // Snapping to a centre sets Along to 0, so Interpolate reads that element alone, without
    // rounding.
    if (x - below <= kSamePlaceCm)
        return {low, low, 0};
    if (above - x <= kSamePlaceCm)
        return {low + 1, low + 1, 0};
    // Centres at 2 and 4 cm with x = 2.5 give Along = 0.25.
    return {low, low + 1, (x - below) / (above - below)};
}

} // namespace

TElementPairing::TElementPairing(const TFilmDataSource& a, const TFilmDataSource& b,
                                 TDepthAlignment align) {
    if (a.ElementCount <= 0 || b.ElementCount <= 0)
        throw std::runtime_error("a film without elements cannot be compared");
    m_sameGrid = sameGrid(a, b);
    pairByDepth(a, b, align);
    clipLayers(a);
    pairInterfaces(a, b, align);
    compareMaterials(a, b);
}

void TElementPairing::pairByDepth(const TFilmDataSource& a, const TFilmDataSource& b,
                                  TDepthAlignment align) {
    // Equal grids pair one to one whatever the alignment, and m_first stays 0.
    if (m_sameGrid) {
        for (int i = 0; i < a.ElementCount; ++i)
            m_pairs.push_back({i, i, 0});
        return;
    }
    const DepthMap toB{align == TDepthAlignment::Inside, thickness(a), thickness(b)};
    const std::vector<int> starts = layerStarts(b);
    const double thicknessB = thickness(b);
    // -1 marks that no element has been taken yet.
    m_first = -1;
    for (int i = 0; i < a.ElementCount; ++i) {
        const double x = toB(centre(a, i));
        // The mapping only shifts positions, so with ascending centres the elements kept are
        // consecutive. The other steps rely on this when they take m_first + j as the element of
        // pair j.
        if (x < -kSamePlaceCm || x > thicknessB + kSamePlaceCm)
            continue;
        if (m_first < 0)
            m_first = i;
        m_pairs.push_back(pairAt(b, starts, x));
    }
    // A single shared element is refused too, but only here: equal grids have returned above.
    if (m_pairs.size() < 2)
        throw std::runtime_error("the films share too little depth to be compared (fewer than "
                                 "two elements)");
}

void TElementPairing::clipLayers(const TFilmDataSource& a) {
    const std::vector<int> starts = layerStarts(a);
    // One past the last element taking part. With starts 0, 4, 10, m_first 2 and 5 pairs, end is 7
    // and the layers become 2 elements from 2 and 3 elements from 4.
    const int end = m_first + ElementCount();
    for (int k = 0; k + 1 < int(starts.size()); ++k) {
        const int first = std::max(starts[k], m_first);
        const int past = std::min(starts[k + 1], end);
        if (past > first)
            m_layers.push_back({k, first, past - first});
    }
}

void TElementPairing::pairInterfaces(const TFilmDataSource& a, const TFilmDataSource& b,
                                     TDepthAlignment align) {
    const std::vector<int> startsA = layerStarts(a);
    const std::vector<int> startsB = layerStarts(b);
    const DepthMap toB{align == TDepthAlignment::Inside, thickness(a), thickness(b)};
    const auto pairedInB = [&](int elementOfA) {
        // Boundary i is where element i begins, so an element index also names the interface in
        // front of it.
        const double x = toB(boundary(a, elementOfA));
        for (int k = 0; k < int(startsB.size()); ++k)
            if (std::abs(boundary(b, startsB[k]) - x) <= kSameInterfaceCm)
                return k;
        return -1;
    };
    for (const Layer& layer : m_layers) {
        // A layer cut by the clipping begins inside A's layer, where A has no interface.
        const bool whole = layer.First == startsA[layer.Index];
        m_interfaces.push_back({whole ? layer.Index : -1, pairedInB(layer.First)});
    }
    // At least one pair exists by now, so there is a last layer; its end closes the list with one
    // interface more than layers.
    const Layer& last = m_layers.back();
    const int end = last.First + last.Count;
    m_interfaces.push_back({end == startsA[last.Index + 1] ? last.Index + 1 : -1, pairedInB(end)});
}

void TElementPairing::compareMaterials(const TFilmDataSource& a, const TFilmDataSource& b) {
    m_sameMaterials = a.HasLayerData && b.HasLayerData;
    const std::vector<int> startsA = layerStarts(a);
    const std::vector<int> startsB = layerStarts(b);
    for (int j = 0; m_sameMaterials && j < ElementCount(); ++j) {
        const TFilmLayer& la = a.Layers[std::size_t(layerOfElement(startsA, m_first + j))];
        // Checking Low is enough, as pairAt takes Low and High from the same layer.
        const TFilmLayer& lb = b.Layers[std::size_t(layerOfElement(startsB, m_pairs[j].Low))];
        // The density tolerance is relative: at 2000 kg/m³ it is 0.000002. The first mismatch ends
        // the loop through its condition.
        m_sameMaterials = la.Name == lb.Name && la.BulkDensity > 0 &&
                          std::abs(la.BulkDensity - lb.BulkDensity) <= 1e-9 * la.BulkDensity;
    }
}

} // namespace kinetra
