#pragma once

#include <vector>

namespace kinetra {

class TFilmDataSource;

// The surface from which depths are counted when two components of different thickness are
// compared: the interior one (surface 2, where mould grows) or the exterior one (surface 1).
enum class TDepthAlignment { Inside, Outside };

// Where film B's values lie for each element of film A, so that B can be subtracted from A. On
// the same grid element by element. On another grid by depth from the aligned surface: B is
// interpolated linearly between the centres of its elements within the layer that holds that
// depth, never across a layer boundary, where values jump; beyond the outermost centres of that
// layer it holds their value. Only A's elements whose centres lie within B's thickness take part.
class TElementPairing {
public:
    // B's value for one element: its value at element Low, plus Along of the way to High.
    struct Pair {
        int Low = 0;
        int High = 0;
        double Along = 0;
    };
    // The part of one of A's layers that takes part.
    struct Layer {
        int Index = 0; // A's layer
        int First = 0; // A's first element of it that takes part
        int Count = 0;
    };
    // An interface of the part taken (the layers' L + 1): A's and B's interface at its depth,
    // -1 where the film has none there (the cut through a layer, or a layer boundary of A that
    // B does not share).
    struct Interface {
        int A = -1;
        int B = -1;
    };

    // Both films must be valid. Throws std::runtime_error when they share no depth.
    TElementPairing(const TFilmDataSource& a, const TFilmDataSource& b, TDepthAlignment align);

    bool SameGrid() const { return m_sameGrid; }
    // A's first element taking part; the others follow it.
    int FirstElement() const { return m_first; }
    int ElementCount() const { return int(m_pairs.size()); }
    const std::vector<Pair>& Pairs() const { return m_pairs; }
    const std::vector<Layer>& Layers() const { return m_layers; }
    const std::vector<Interface>& Interfaces() const { return m_interfaces; }
    // Every element taking part is of the same material in both films (layer name and bulk
    // density, from the films' layer data): only then does a difference in mass percent say
    // more than one in kg/m³.
    bool SameMaterials() const { return m_sameMaterials; }

    // B's value at element j taking part, from `value(e)`, B's value at its element e. Exact
    // where the element meets one of B's centres.
    template <typename Value> double Interpolate(int j, const Value& value) const {
        const Pair& p = m_pairs[std::size_t(j)];
        const double low = value(p.Low);
        return p.Along == 0 ? low : low + (double(value(p.High)) - low) * p.Along;
    }

private:
    void pairByDepth(const TFilmDataSource& a, const TFilmDataSource& b, TDepthAlignment align);
    void clipLayers(const TFilmDataSource& a);
    void pairInterfaces(const TFilmDataSource& a, const TFilmDataSource& b, TDepthAlignment align);
    void compareMaterials(const TFilmDataSource& a, const TFilmDataSource& b);

    bool m_sameGrid = false;
    bool m_sameMaterials = false;
    int m_first = 0;
    std::vector<Pair> m_pairs;
    std::vector<Layer> m_layers;
    std::vector<Interface> m_interfaces;
};

} // namespace kinetra
