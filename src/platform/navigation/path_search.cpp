/*
 * Flattens a navigation mesh into arrays indexed by polygon and runs A* over them. build() numbers
 * the polygons, then stores each one's usable neighbours and crossing points; find_path() takes
 * the cheapest polygon off the heap in open_, updates its neighbours in nodes_ and follows the
 * parents back through chain_. Where the arrays do not apply, Detour's sliced calls do the search.
 * Searches write the same nodes, heap and stamp, so one object can run only one at a time.
 */
#include "platform/navigation/path_search.h"

#include <DetourCommon.h>
#include <DetourNode.h>

namespace platform {

namespace {
// The query weighs its heuristic a little under the straight distance.
constexpr float kHeuristicScale = 0.999f;
constexpr uint8_t kOpen = DT_NODE_OPEN;
constexpr uint8_t kClosed = DT_NODE_CLOSED;
}  // namespace

void PathSearch::clear() {
  mesh_ = nullptr;
  query_ = nullptr;
  filter_ = nullptr;
  covered_ = false;
  max_nodes_ = 0;
  tile_base_.clear();
  refs_.clear();
  area_cost_.clear();
  first_.clear();
  links_.clear();
  nodes_.clear();
  open_.clear();
  chain_.clear();
  open_size_ = 0;
  stamp_ = 0;
}

void PathSearch::build(const dtNavMesh& mesh, dtNavMeshQuery& query, const dtQueryFilter& filter) {
  clear();
  mesh_ = &mesh;
  query_ = &query;
  filter_ = &filter;
  max_nodes_ = query.getNodePool() ? query.getNodePool()->getMaxNodes() : 0;
  const int tiles = mesh.getMaxTiles();
  tile_base_.assign(static_cast<size_t>(tiles), 0);
  // The bases are set before any link is read, since a link may lead to a tile in a later slot and
  // index_of() needs that tile's base. Tiles of 10 and 5 polygons with an empty slot between them
  // get bases 0 and 10, total 15.
  int total = 0;
  bool off_mesh = false;
  for (int i = 0; i < tiles; ++i) {
    const dtMeshTile* tile = mesh.getTile(i);
    if (!tile || !tile->header) continue;
    off_mesh = off_mesh || tile->header->offMeshConCount > 0;
    tile_base_[static_cast<size_t>(i)] = total;
    total += tile->header->polyCount;
  }
  // Off-mesh links place their nodes by other rules: the query searches.
  if (off_mesh || max_nodes_ <= 0) return;

  refs_.resize(static_cast<size_t>(total));
  area_cost_.resize(static_cast<size_t>(total));
  first_.assign(static_cast<size_t>(total) + 1, 0);
  for (int i = 0; i < tiles; ++i) {
    const dtMeshTile* tile = mesh.getTile(i);
    if (!tile || !tile->header) continue;
    const dtPolyRef base = mesh.getPolyRefBase(tile);
    for (int ip = 0; ip < tile->header->polyCount; ++ip) {
      const int p = tile_base_[static_cast<size_t>(i)] + ip;
      const dtPoly& poly = tile->polys[ip];
      refs_[static_cast<size_t>(p)] = base | static_cast<dtPolyRef>(ip);
      area_cost_[static_cast<size_t>(p)] = filter.getAreaCost(poly.getArea());
      first_[static_cast<size_t>(p)] = static_cast<int>(links_.size());
      for (unsigned int k = poly.firstLink; k != DT_NULL_LINK; k = tile->links[k].next) {
        const dtPolyRef to = tile->links[k].ref;
        if (!to) continue;
        const dtMeshTile* to_tile = nullptr;
        const dtPoly* to_poly = nullptr;
        mesh.getTileAndPolyByRefUnsafe(to, &to_tile, &to_poly);
        (void)to_tile;
        // The filter's own test (not exported from the library).
        if ((to_poly->flags & filter.getIncludeFlags()) == 0 || (to_poly->flags & filter.getExcludeFlags()) != 0)
          continue;
        Link link{index_of(to), {}};
        // The portal is that of the first link to the same polygon.
        const dtLink* portal = nullptr;
        for (unsigned int j = poly.firstLink; j != DT_NULL_LINK; j = tile->links[j].next)
          if (tile->links[j].ref == to) {
            portal = &tile->links[j];
            break;
          }
        const float* v0 = &tile->verts[poly.verts[portal->edge] * 3];
        const float* v1 = &tile->verts[poly.verts[(portal->edge + 1) % static_cast<int>(poly.vertCount)] * 3];
        float left[3], right[3];
        dtVcopy(left, v0);
        dtVcopy(right, v1);
        // A link across a tile seam covers only part of the edge.
        if (portal->side != 0xff && (portal->bmin != 0 || portal->bmax != 255)) {
          // bmin and bmax are 255ths of the edge: with 0 and 51 the portal spans the first fifth,
          // and the midpoint lies a tenth of the way from v0.
          const float s = 1.0f / 255.0f;
          dtVlerp(left, v0, v1, portal->bmin * s);
          dtVlerp(right, v0, v1, portal->bmax * s);
        }
        link.mid[0] = (left[0] + right[0]) * 0.5f;
        link.mid[1] = (left[1] + right[1]) * 0.5f;
        link.mid[2] = (left[2] + right[2]) * 0.5f;
        links_.push_back(link);
      }
    }
  }
  first_[static_cast<size_t>(total)] = static_cast<int>(links_.size());
  nodes_.assign(static_cast<size_t>(total), Node{});
  // A polygon has at most one open entry and a search touches at most max_nodes_ polygons, so the
  // heap fits without growing.
  open_.assign(static_cast<size_t>(max_nodes_) + 1, Open{});
  chain_.assign(static_cast<size_t>(max_nodes_) + 1, 0);
  covered_ = true;
}

bool PathSearch::edge_midpoint(dtPolyRef from, dtPolyRef to, float* mid) const {
  if (!covered_ || !mesh_->isValidPolyRef(from) || !mesh_->isValidPolyRef(to)) return false;
  const int a = index_of(from), b = index_of(to);
  for (int k = first_[static_cast<size_t>(a)]; k < first_[static_cast<size_t>(a) + 1]; ++k)
    if (links_[static_cast<size_t>(k)].to == b) {
      dtVcopy(mid, links_[static_cast<size_t>(k)].mid);
      return true;
    }
  return false;
}

// The open list: a binary heap on the total, with the query's sift rules
// (a parent moves down only when strictly greater; of two equal children
// the first is taken), so equal totals come out in the same order.
inline void PathSearch::bubble_up(int i, Open entry) {
  int parent = (i - 1) / 2;
  while (i > 0 && open_[static_cast<size_t>(parent)].total > entry.total) {
    open_[static_cast<size_t>(i)] = open_[static_cast<size_t>(parent)];
    i = parent;
    parent = (i - 1) / 2;
  }
  open_[static_cast<size_t>(i)] = entry;
}

// The hole sinks to a leaf along the smaller children without looking at entry; bubble_up() then
// lifts entry to its place. Stopping the descent early instead could change the order of equal
// totals.
inline void PathSearch::trickle_down(int i, Open entry) {
  int child = i * 2 + 1;
  while (child < open_size_) {
    if (child + 1 < open_size_ && open_[static_cast<size_t>(child)].total > open_[static_cast<size_t>(child) + 1].total)
      ++child;
    open_[static_cast<size_t>(i)] = open_[static_cast<size_t>(child)];
    i = child;
    child = i * 2 + 1;
  }
  bubble_up(i, entry);
}

dtStatus PathSearch::query_find_path(dtNavMeshQuery& query, dtPolyRef start, dtPolyRef end, const float* start_pos,
                                     const float* end_pos, const dtQueryFilter* filter, int max_iter,
                                     dtPolyRef* path, int* count, int max_path) {
  *count = 0;
  dtStatus st = query.initSlicedFindPath(start, end, start_pos, end_pos, filter);
  // Running out of steps is not a failure, so finalize still runs and can return a partial path.
  if (!dtStatusFailed(st)) st = query.updateSlicedFindPath(max_iter, nullptr);
  if (!dtStatusFailed(st)) st = query.finalizeSlicedFindPath(path, count, max_path);
  return st;
}

dtStatus PathSearch::find_path(dtPolyRef start, dtPolyRef end, const float* start_pos, const float* end_pos,
                               const dtQueryFilter* filter, int max_iter, dtPolyRef* path, int* count,
                               int max_path) {
  if (!covered_ || filter != filter_)
    return query_ ? query_find_path(*query_, start, end, start_pos, end_pos, filter, max_iter, path, count, max_path)
                  : DT_FAILURE;
  *count = 0;
  // Refs are checked here because index_of() only decodes them and would index the tables with
  // whatever came out.
  if (!mesh_->isValidPolyRef(start) || !mesh_->isValidPolyRef(end) || !start_pos || !dtVisfinite(start_pos) ||
      !end_pos || !dtVisfinite(end_pos) || !filter)
    return DT_FAILURE | DT_INVALID_PARAM;
  if (!path || max_path <= 0) return DT_FAILURE | DT_INVALID_PARAM;
  if (start == end) {
    path[0] = start;
    *count = 1;
    return DT_SUCCESS;
  }

  // A node whose stamp differs counts as untouched, which saves clearing nodes_ for each search.
  // When the counter wraps to 0, old stamps could match again, so they are wiped and numbering
  // resumes at 1.
  if (++stamp_ == 0) {
    for (Node& n : nodes_) n.stamp = 0;
    stamp_ = 1;
  }
  const uint32_t stamp = stamp_;
  const int s = index_of(start), e = index_of(end);
  const float* end_at = end_pos;
  dtStatus status = DT_IN_PROGRESS;
  int used = 1;
  Node& first = nodes_[static_cast<size_t>(s)];
  first.stamp = stamp;
  dtVcopy(first.pos, start_pos);
  first.parent = -1;
  first.cost = 0;
  first.total = dtVdist(start_pos, end_pos) * kHeuristicScale;
  first.flags = kOpen;
  open_size_ = 1;
  bubble_up(0, {first.total, s});
  // best is the polygon with the lowest heuristic so far, where a partial path ends if the goal is
  // not reached.
  int best = s;
  float best_cost = first.total;

  bool reached = false;
  for (int iter = 0; iter < max_iter && open_size_ > 0; ++iter) {
    const int b = open_[0].node;
    --open_size_;
    trickle_down(0, open_[static_cast<size_t>(open_size_)]);
    Node& bn = nodes_[static_cast<size_t>(b)];
    bn.flags = static_cast<uint8_t>((bn.flags & ~kOpen) | kClosed);
    if (b == e) {
      best = b;
      reached = true;
      break;
    }
    const int parent = bn.parent;
    const float step_cost = area_cost_[static_cast<size_t>(b)];
    const int link_end = first_[static_cast<size_t>(b) + 1];
    for (int k = first_[static_cast<size_t>(b)]; k < link_end; ++k) {
      const Link& link = links_[static_cast<size_t>(k)];
      const int to = link.to;
      if (to == parent) continue;
      Node& nb = nodes_[static_cast<size_t>(to)];
      if (nb.stamp != stamp) {
        // Out of budget, only new polygons are refused; those already touched can still get a
        // shorter way, so the loop goes on.
        if (used >= max_nodes_) {
          status |= DT_OUT_OF_NODES;
          continue;
        }
        ++used;
        nb.stamp = stamp;
        nb.parent = -1;
        nb.cost = 0;
        nb.total = 0;
        nb.flags = 0;
      }
      // Already reached from the same parent: nothing new to weigh.
      if (nb.parent != -1 && nb.parent == parent) continue;
      if (nb.flags == 0) {
        // The position is fixed when the neighbour is first reached. A cheaper parent found later
        // changes its cost but not this point, even if it enters over another edge.
        dtVcopy(nb.pos, link.mid);
        nb.tail = to == e ? dtVdist(nb.pos, end_at) * area_cost_[static_cast<size_t>(e)]
                          : dtVdist(nb.pos, end_at) * kHeuristicScale;
      }
      // The leg is priced by the polygon being crossed, b: from cost 4, a leg of 3 units at area
      // cost 2 gives 10.
      float cost = bn.cost + dtVdist(bn.pos, nb.pos) * step_cost;
      float heuristic;
      if (to == e) {
        // The goal's cost takes in its last leg to end_pos, leaving nothing to estimate: 10 to the
        // edge and a tail of 2 total 12. Its heuristic of 0 makes it best at once unless best_cost
        // is already 0, so a full path can come back even if the steps run out before it is
        // popped.
        cost = cost + nb.tail;
        heuristic = 0;
      } else {
        heuristic = nb.tail;
      }
      const float total = cost + heuristic;
      // A tie keeps the earlier parent. A strictly lower total reopens even a closed polygon,
      // which then goes back on the heap.
      if ((nb.flags & (kOpen | kClosed)) && total >= nb.total) continue;
      nb.parent = b;
      nb.flags = static_cast<uint8_t>(nb.flags & ~kClosed);
      nb.cost = cost;
      nb.total = total;
      if (nb.flags & kOpen) {
        // Rare (a shorter way to a node still open): found by a walk.
        int at = 0;
        while (open_[static_cast<size_t>(at)].node != to) ++at;
        // The total has only gone down, so the entry can only move towards the root.
        bubble_up(at, {total, to});
      } else {
        nb.flags |= kOpen;
        ++open_size_;
        bubble_up(open_size_ - 1, {total, to});
      }
      if (heuristic < best_cost) {
        best_cost = heuristic;
        best = to;
      }
    }
  }
  if (reached || open_size_ == 0) status = DT_SUCCESS | (status & DT_STATUS_DETAIL_MASK);

  // The way back from the best node, written from the start.
  if (best != e) status |= DT_PARTIAL_RESULT;
  int len = 0;
  for (int p = best; p != -1; p = nodes_[static_cast<size_t>(p)].parent) chain_[static_cast<size_t>(len++)] = p;
  int n = 0;
  for (int k = len - 1; k >= 0; --k) {
    path[n++] = refs_[static_cast<size_t>(chain_[static_cast<size_t>(k)])];
    // The flag is set as soon as path is full, even on an exact fit: 8 polygons in a buffer of 8
    // report it too. A cut path keeps the start's side.
    if (n >= max_path) {
      status |= DT_BUFFER_TOO_SMALL;
      break;
    }
  }
  *count = n;
  // Stopping at max_iter leaves DT_IN_PROGRESS in status; success replaces it here, and only the
  // detail bits are kept.
  return DT_SUCCESS | (status & DT_STATUS_DETAIL_MASK);
}

}  // namespace platform
