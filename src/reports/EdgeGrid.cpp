#include "reports/EdgeGrid.h"

#include <algorithm>

EdgeGrid::EdgeGrid(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    for (double x : v) {
        if (m_edges.empty() || x - m_edges.back() > kSnap)
            m_edges.push_back(x);
    }
}

int EdgeGrid::index(double x) const
{
    // Every member of a cluster lies within kSnap above its first value.
    const auto it = std::lower_bound(m_edges.begin(), m_edges.end(), x - kSnap);
    if (it == m_edges.end())
        return int(m_edges.size()) - 1;
    return int(it - m_edges.begin());
}
