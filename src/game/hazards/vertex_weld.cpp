#include "game/hazards/vertex_weld.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

bool Within(const engine::Vector3& unique, const engine::Vector3& v, float tolerance) {
    return glm::distance(unique, v) <= tolerance;
}

bool Finite(const engine::Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Grid coordinates of one axis. Where a coordinate is so large that the tolerance is below the
// spacing of floats there, only equal coordinates can match: such a coordinate gets a key of its
// own, far outside the range of ordinary cells.
class Axis {
public:
    Axis(double cell, double reach) : cell_(cell), reach_(reach) {}

    std::int64_t Key(float x) const {
        const double q = static_cast<double>(x) / cell_;
        if (std::fabs(q) <= kLimit) return static_cast<std::int64_t>(std::floor(q));
        return Exact(x);
    }
    // Cells that may hold a coordinate within reach of x; `gap[k]` is how far x lies outside
    // cell lo + k along this axis.
    int Range(float x, std::int64_t& lo, double* gap) const {
        const double xd = static_cast<double>(x);
        if (std::fabs(xd / cell_) > kLimit) {
            lo = Exact(x);
            gap[0] = 0.0;
            return 1;
        }
        lo = static_cast<std::int64_t>(std::floor((xd - reach_) / cell_));
        const auto hi = static_cast<std::int64_t>(std::floor((xd + reach_) / cell_));
        // A cell is wider than twice the reach, so this spans at most two cells (three only
        // should rounding put x's reach right on both borders).
        const int count = static_cast<int>(std::min<std::int64_t>(hi - lo + 1, kMaxRange));
        for (int k = 0; k < count; ++k) {
            const double start = static_cast<double>(lo + k) * cell_;
            const double end = start + cell_;
            gap[k] = xd < start ? start - xd : (xd > end ? xd - end : 0.0);
        }
        return count;
    }
    static constexpr int kMaxRange = 3;

private:
    static constexpr double kLimit = 4611686018427387904.0;  // 2^62
    static std::int64_t Exact(float x) {
        return std::numeric_limits<std::int64_t>::min() + std::bit_cast<std::uint32_t>(x);
    }
    double cell_;
    double reach_;
};

struct Cell {
    std::int64_t x, y, z;
    bool operator==(const Cell&) const = default;
};

// Open addressing from cells to the newest unique vertex in them; older ones chain behind it.
class CellTable {
public:
    explicit CellTable(size_t expected) {
        size_t capacity = 16;
        while (capacity < expected * 2)
            capacity *= 2;
        Resize(capacity);
    }

    int Head(const Cell& c) const {
        size_t slot = Hash(c) & mask_;
        while (slots_[slot].head >= 0) {
            if (slots_[slot].cell == c) return slots_[slot].head;
            slot = (slot + 1) & mask_;
        }
        return -1;
    }
    // Makes `unique` the newest of its cell and returns the one it displaced, or -1.
    int Push(const Cell& c, int unique) {
        if ((used_ + 1) * 2 > slots_.size()) Resize(slots_.size() * 2);
        size_t slot = Hash(c) & mask_;
        while (slots_[slot].head >= 0) {
            if (slots_[slot].cell == c) {
                const int previous = slots_[slot].head;
                slots_[slot].head = unique;
                return previous;
            }
            slot = (slot + 1) & mask_;
        }
        slots_[slot] = {c, unique};
        ++used_;
        return -1;
    }

private:
    struct Slot {
        Cell cell;
        int head = -1;
    };
    static size_t Hash(const Cell& c) {
        std::uint64_t h = static_cast<std::uint64_t>(c.x) * 0x9E3779B97F4A7C15ull;
        h ^= static_cast<std::uint64_t>(c.y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
        h ^= static_cast<std::uint64_t>(c.z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
        h ^= h >> 31;
        return static_cast<size_t>(h);
    }
    void Resize(size_t capacity) {
        std::vector<Slot> slots(capacity);
        const size_t mask = capacity - 1;
        for (const Slot& s : slots_) {
            if (s.head < 0) continue;
            size_t slot = Hash(s.cell) & mask;
            while (slots[slot].head >= 0)
                slot = (slot + 1) & mask;
            slots[slot] = s;
        }
        slots_ = std::move(slots);
        mask_ = mask;
    }

    std::vector<Slot> slots_;
    size_t mask_ = 0;
    size_t used_ = 0;
};

// The plain loop; kept for an infinite tolerance, under which nearly everything matches and the
// unique vertices stay few.
void WeldByScan(const std::vector<engine::Vector3>& vertices, float tolerance,
                std::vector<engine::Vector3>& unique, std::vector<int>& map) {
    for (size_t i = 0; i < vertices.size(); ++i) {
        int d = -1;
        for (size_t j = 0; j < unique.size(); ++j) {
            if (Within(unique[j], vertices[i], tolerance)) d = static_cast<int>(j);
        }
        if (d < 0) {
            d = static_cast<int>(unique.size());
            unique.push_back(vertices[i]);
        }
        map[i] = d;
    }
}

void WeldByGrid(const std::vector<engine::Vector3>& vertices, float tolerance,
                std::vector<engine::Vector3>& unique, std::vector<int>& map) {
    // Below 2^-75 a squared difference rounds to zero, so even a zero tolerance merges such
    // close coordinates; the reach covers that as well as the rounding of the distance. Cells
    // eight times the reach wide: a vertex looks into at most two a side, eight in all, and
    // into only its own cell unless it lies within reach of a border (on three axes, about two
    // cells on average): the table is what costs, not the few more vertices a cell holds.
    const double reach = static_cast<double>(tolerance) * (1.0 + 1e-5) + 0x1p-74;
    const double cell = 8.0 * reach;
    const Axis axis(cell, reach);
    const double reach2 = reach * reach;
    CellTable table(vertices.size() / 2 + 16);
    std::vector<int> older;  // unique -> the previous unique of its cell
    older.reserve(vertices.size());
    double gx[Axis::kMaxRange], gy[Axis::kMaxRange], gz[Axis::kMaxRange];
    for (size_t i = 0; i < vertices.size(); ++i) {
        const engine::Vector3& v = vertices[i];
        int d = -1;
        if (Finite(v)) {
            std::int64_t lx, ly, lz;
            const int nx = axis.Range(v.x, lx, gx);
            const int ny = axis.Range(v.y, ly, gy);
            const int nz = axis.Range(v.z, lz, gz);
            for (int a = 0; a < nx; ++a) {
                for (int b = 0; b < ny; ++b) {
                    const double gab = gx[a] * gx[a] + gy[b] * gy[b];
                    if (gab > reach2) continue;
                    for (int c = 0; c < nz; ++c) {
                        if (gab + gz[c] * gz[c] > reach2) continue;
                        // Newest first: the first match of a cell is its latest one.
                        for (int j = table.Head({lx + a, ly + b, lz + c}); j > d; j = older[j]) {
                            if (Within(unique[j], v, tolerance)) {
                                d = j;
                                break;
                            }
                        }
                    }
                }
            }
        }
        if (d < 0) {
            d = static_cast<int>(unique.size());
            unique.push_back(v);
            // A vertex that is not finite is within no tolerance of anything.
            older.push_back(Finite(v) ? table.Push({axis.Key(v.x), axis.Key(v.y), axis.Key(v.z)}, d)
                                      : -1);
        }
        map[i] = d;
    }
}

}  // namespace

WeldedVertices WeldVertices(const std::vector<engine::Vector3>& vertices,
                            const std::vector<int>& triangles, float tolerance) {
    WeldedVertices out;
    std::vector<int> map(vertices.size());
    if (!(tolerance >= 0.0f)) {
        // Negative or not a number: no distance is within it.
        out.vertices = vertices;
        for (size_t i = 0; i < map.size(); ++i)
            map[i] = static_cast<int>(i);
    } else if (std::isinf(tolerance)) {
        WeldByScan(vertices, tolerance, out.vertices, map);
    } else {
        out.vertices.reserve(vertices.size());
        WeldByGrid(vertices, tolerance, out.vertices, map);
    }
    out.triangles = triangles;
    const auto n = static_cast<long long>(vertices.size());
    for (int& t : out.triangles) {
        if (t >= 0 && t < n) t = map[static_cast<size_t>(t)];
    }
    return out;
}
