#pragma once

#include <cstddef>
#include <vector>

// The grid that spreadsheet and document exports lay objects into: the distinct edges
// of the objects, with edges a pixel or so apart taken as one.
class EdgeGrid
{
public:
    static constexpr double kSnap = 1.5;

    explicit EdgeGrid(std::vector<double> coordinates);
    const std::vector<double> &edges() const { return m_edges; }
    int size() const { return int(m_edges.size()); }
    double at(int i) const { return m_edges[size_t(i)]; }
    // The edge a coordinate snaps to.
    int index(double x) const;

private:
    std::vector<double> m_edges;
};
