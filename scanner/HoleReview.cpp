/*
 * Holds the holes one detection proposed and lets the shooter correct them by selecting, moving,
 * nudging, adding and deleting. Each correction becomes an Edit that perform records before apply
 * carries it out, so undo and redo can replay the same edits backwards or forwards against the
 * same indices. readingOrder groups centres into rows about half a hole apart and is shared by
 * stepping through the holes and by the ordered copies handed out. setProposals and keepDoubtful
 * both start from clear, which also wipes the history and the selection.
 */
#include "scanner/HoleReview.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <numeric>

namespace quillrow {

namespace {

bool isFinite(PixelPoint p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

bool isUsable(const HoleProposal& hole)
{
    return isFinite(hole.centre) && std::isfinite(hole.diameterPx) && hole.diameterPx >= 0;
}

} // namespace

// Returns 0 for no holes; for diameters 6, 8, 10 and 12 the middle index is 2, giving (8 + 10) / 2
// = 9.
double medianDiameterPx(const std::vector<HoleProposal>& holes)
{
    if (holes.empty()) {
        return 0;
    }
    std::vector<double> diameters;
    diameters.reserve(holes.size());
    for (const HoleProposal& hole : holes) {
        diameters.push_back(hole.diameterPx);
    }
    std::sort(diameters.begin(), diameters.end());
    const size_t middle = diameters.size() / 2;
    return diameters.size() % 2 == 1 ? diameters[middle] : (diameters[middle - 1] + diameters[middle]) / 2;
}

std::vector<size_t> readingOrder(const std::vector<HoleProposal>& holes)
{
    std::vector<size_t> order(holes.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Every comparison below must be a strict weak order, which a NaN would break.
    for (const HoleProposal& hole : holes) {
        // A single non-finite centre leaves every hole in its stored order.
        if (!isFinite(hole.centre)) {
            return order;
        }
    }
    const auto byRowThenIndex = [&holes](size_t a, size_t b) {
        const PixelPoint& pa = holes[a].centre;
        const PixelPoint& pb = holes[b].centre;
        if (pa.y != pb.y) {
            return pa.y < pb.y;
        }
        if (pa.x != pb.x) {
            return pa.x < pb.x;
        }
        return a < b;
    };
    std::sort(order.begin(), order.end(), byRowThenIndex);
    const double median = medianDiameterPx(holes);
    // With a median of 10 a row spans 5 pixels; without a usable median only holes at exactly the
    // same height share a row.
    const double rowHeight = std::isfinite(median) && median > 0 ? median / 2 : 0;
    const auto byColumnThenIndex = [&holes](size_t a, size_t b) {
        const double xa = holes[a].centre.x;
        const double xb = holes[b].centre.x;
        return xa != xb ? xa < xb : a < b;
    };
    for (auto rowStart = order.begin(); rowStart != order.end();) {
        const double top = holes[*rowStart].centre.y;
        // A row runs from its highest hole down to the first one more than rowHeight below it, so
        // with tops at 100, 103 and 106 and rowHeight 5 the hole at 106 starts a new row.
        const auto rowEnd = std::find_if(rowStart, order.end(),
                                         [&](size_t i) { return holes[i].centre.y - top > rowHeight; });
        std::sort(rowStart, rowEnd, byColumnThenIndex);
        rowStart = rowEnd;
    }
    return order;
}

// Gives, for example, "3 holes proposed (1 doubtful)".
std::string proposalCountLine(const std::vector<HoleProposal>& holes)
{
    if (holes.empty()) {
        return "No holes found";
    }
    const auto doubtful =
        std::count_if(holes.begin(), holes.end(), [](const HoleProposal& h) { return !h.sure(); });
    std::string line =
        std::to_string(holes.size()) + (holes.size() == 1 ? " hole proposed" : " holes proposed");
    if (doubtful > 0) {
        line += " (" + std::to_string(doubtful) + " doubtful)";
    }
    return line;
}

void HoleReview::setProposals(HoleProposals proposals, double holeDiameterPx)
{
    clear();
    // Holes with a non-finite centre or a negative or non-finite diameter are dropped, and an aim
    // point is kept only if finite.
    std::copy_if(proposals.holes.begin(), proposals.holes.end(), std::back_inserter(holes_), isUsable);
    if (proposals.aim && isFinite(*proposals.aim)) {
        aim_ = proposals.aim;
    }
    // A diameter that is not positive and finite falls back to the median of the holes kept.
    holeDiameterPx_ =
        std::isfinite(holeDiameterPx) && holeDiameterPx > 0 ? holeDiameterPx : medianDiameterPx(holes_);
}

void HoleReview::clear()
{
    holes_.clear();
    aim_.reset();
    selected_.reset();
    holeDiameterPx_ = 0;
    history_.clear();
    done_ = 0;
}

size_t HoleReview::doubtfulCount() const
{
    return static_cast<size_t>(
        std::count_if(holes_.begin(), holes_.end(), [](const HoleProposal& h) { return !h.sure(); }));
}

bool HoleReview::selectAt(PixelPoint at)
{
    selected_.reset();
    if (!isFinite(at)) {
        return false;
    }
    // Read only once selected_ is set, so its start value never wins a comparison.
    double nearest = 0;
    for (size_t i = 0; i < holes_.size(); ++i) {
        const HoleProposal& hole = holes_[i];
        const double distance = std::hypot(at.x - hole.centre.x, at.y - hole.centre.y);
        // Small holes still get a hit radius of at least kMinHitRadiusPx; among overlapping hits
        // the nearest wins, and on equal distance the lower index.
        const double radius = std::max(hole.diameterPx / 2, kMinHitRadiusPx);
        if (distance <= radius && (!selected_ || distance < nearest)) {
            selected_ = i;
            nearest = distance;
        }
    }
    return selected_.has_value();
}

void HoleReview::changeSelected(PixelPoint centre)
{
    if (!selected_ || !isFinite(centre)) {
        return;
    }
    const HoleProposal& before = holes_[*selected_];
    // Leaving an unchanged centre out keeps empty entries out of the undo history.
    if (before.centre.x == centre.x && before.centre.y == centre.y) {
        return;
    }
    HoleProposal after = before;
    after.centre = centre;
    perform({Edit::Kind::Change, *selected_, before, after});
}

void HoleReview::moveSelectedTo(PixelPoint centre)
{
    changeSelected(centre);
}

void HoleReview::nudgeSelected(double dx, double dy)
{
    if (selected_) {
        const PixelPoint from = holes_[*selected_].centre;
        changeSelected({from.x + dx, from.y + dy});
    }
}

void HoleReview::addAt(PixelPoint at)
{
    if (!isFinite(at)) {
        return;
    }
    HoleProposal hole;
    hole.centre = at;
    // The added hole counts as sure because its confidence is 1, and it is appended at the end,
    // where apply then selects it.
    hole.diameterPx = holeDiameterPx_ > 0 ? holeDiameterPx_ : medianDiameterPx(holes_);
    hole.confidence = 1;
    hole.ownedByShooter = true;
    perform({Edit::Kind::Add, holes_.size(), {}, hole});
}

// Returns true when a hole was hit and selected, false when a new hole was added instead.
bool HoleReview::pressAt(PixelPoint at)
{
    if (selectAt(at)) {
        return true;
    }
    addAt(at);
    return false;
}

void HoleReview::deleteSelected()
{
    if (selected_) {
        perform({Edit::Kind::Remove, *selected_, holes_[*selected_], {}});
    }
}

void HoleReview::perform(const Edit& edit)
{
    // What was undone cannot be redone after a new edit.
    history_.erase(history_.begin() + static_cast<std::ptrdiff_t>(done_), history_.end());
    // The edit is recorded before it is applied; past kMaxHistory the oldest entry is dropped, and
    // done_ always equals the number of edits currently applied.
    history_.push_back(edit);
    if (history_.size() > kMaxHistory) {
        history_.erase(history_.begin());
    }
    done_ = history_.size();
    apply(edit, true);
}

void HoleReview::apply(const Edit& edit, bool forward)
{
    // An Add going forward or a Remove going back inserts; the other two erase. The stored index
    // stays valid because edits are only ever replayed in exact order.
    const bool inserts = (edit.kind == Edit::Kind::Add) == forward;
    const auto at = holes_.begin() + static_cast<std::ptrdiff_t>(edit.index);
    switch (edit.kind) {
    case Edit::Kind::Add:
    case Edit::Kind::Remove:
        if (inserts) {
            holes_.insert(at, edit.kind == Edit::Kind::Add ? edit.after : edit.before);
            selected_ = edit.index;
        } else {
            holes_.erase(at);
            selected_.reset();
        }
        break;
    case Edit::Kind::Change:
        *at = forward ? edit.after : edit.before;
        selected_ = edit.index;
        break;
    }
}

bool HoleReview::undo()
{
    if (!canUndo()) {
        return false;
    }
    // done_ drops before the edit is reversed, while redo applies the edit at done_ before raising
    // it.
    --done_;
    apply(history_[done_], false);
    return true;
}

bool HoleReview::redo()
{
    if (!canRedo()) {
        return false;
    }
    apply(history_[done_], true);
    ++done_;
    return true;
}

void HoleReview::step(bool forward)
{
    const std::vector<size_t> order = readingOrder(holes_);
    if (order.empty()) {
        selected_.reset();
        return;
    }
    const auto current = selected_ ? std::find(order.begin(), order.end(), *selected_) : order.end();
    // Without a selection, or with one no longer in the order, forward starts at the first hole
    // and backward at the last; otherwise the step wraps around at both ends.
    if (current == order.end()) {
        selected_ = forward ? order.front() : order.back();
    } else if (forward) {
        selected_ = std::next(current) == order.end() ? order.front() : *std::next(current);
    } else {
        selected_ = current == order.begin() ? order.back() : *std::prev(current);
    }
}

void HoleReview::selectNext()
{
    step(true);
}

void HoleReview::selectPrevious()
{
    step(false);
}

std::vector<HoleProposal> HoleReview::inReadingOrder(bool sureOnly) const
{
    std::vector<HoleProposal> ordered;
    for (size_t i : readingOrder(holes_)) {
        if (!sureOnly || holes_[i].sure()) {
            ordered.push_back(holes_[i]);
        }
    }
    return ordered;
}

void HoleReview::keepDoubtful()
{
    std::vector<HoleProposal> doubtful;
    std::copy_if(holes_.begin(), holes_.end(), std::back_inserter(doubtful),
                 [](const HoleProposal& h) { return !h.sure(); });
    // The aim and diameter are saved because clear wipes them; the history and selection stay
    // cleared, so this cannot be undone.
    const std::optional<PixelPoint> aim = aim_;
    const double diameter = holeDiameterPx_;
    clear();
    holes_ = std::move(doubtful);
    aim_ = aim;
    holeDiameterPx_ = diameter;
}

} // namespace quillrow
