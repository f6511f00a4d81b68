#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "scanner/HoleProposal.h"

namespace quillrow {

// The holes of proposals in reading order, as indices into holes: by rows of centres, top
// row first, then from left to right within a row. A row starts at the highest centre not
// yet placed and takes every centre at most half a typical diameter (the median) below it,
// so holes that a shooter sees side by side are read left to right even when their
// centres differ by a pixel or two. Ties keep the order of holes.
std::vector<size_t> readingOrder(const std::vector<HoleProposal>& holes);

// The median diameter of holes in pixels; 0 without a hole.
double medianDiameterPx(const std::vector<HoleProposal>& holes);

// The line under the scan that counts the proposals: "No holes found", "1 hole proposed",
// "12 holes proposed (2 doubtful)".
std::string proposalCountLine(const std::vector<HoleProposal>& holes);

// The shooter's review of the holes that detection proposes on one scan: the proposals,
// the one selected, the proposed point of aim, and the edits made to them, each of which
// can be undone and redone. All positions are image pixels of the upright picture (x to the
// right, y down, the first pixel's centre at (0.5, 0.5)). Selecting and stepping change no
// proposal and are not edits; moving, adding, deleting and nudging are, one undo step each.
// A point that is not a finite number is ignored by every action.
class HoleReview {
public:
    // Takes a detection result in place of everything held, history included; nothing is
    // selected. Holes whose centre or diameter is not a finite number (or a diameter below
    // 0) are left out, as is an aim that is not finite. holeDiameterPx is the size a hole
    // added by the shooter gets; 0 or less takes the median of the proposals.
    void setProposals(HoleProposals proposals, double holeDiameterPx = 0);
    // Drops every proposal, the aim, the selection and the history.
    void clear();

    const std::vector<HoleProposal>& holes() const { return holes_; }
    const std::optional<PixelPoint>& aim() const { return aim_; }
    bool empty() const { return holes_.empty(); }
    size_t doubtfulCount() const;
    // The index into holes() of the selected proposal, if one is.
    std::optional<size_t> selected() const { return selected_; }
    // The diameter in pixels of a hole that addAt adds.
    double holeDiameterPx() const { return holeDiameterPx_; }

    // Selects the proposal whose circle holds at (the nearest centre when several do), or
    // none when at lies on the paper; true when one was hit. A circle smaller than
    // kMinHitRadiusPx is hit within that radius, so that it can still be taken.
    bool selectAt(PixelPoint at);
    // The end of a drag: the selected proposal's centre moves to centre.
    void moveSelectedTo(PixelPoint centre);
    // Arrow keys: the selected proposal moves by (dx, dy) pixels.
    void nudgeSelected(double dx, double dy);
    // A click on the paper: a sure proposal of the shooter's own at at, of holeDiameterPx(),
    // which becomes the selected one.
    void addAt(PixelPoint at);
    // A left press while proposals are shown: selects the proposal hit, which a drag may then
    // move (true), else adds one there (false).
    bool pressAt(PixelPoint at);
    // Delete: the selected proposal goes; nothing is selected after it.
    void deleteSelected();
    // Tab and Shift+Tab: the next or previous proposal in reading order, wrapping round;
    // from no selection, the first or the last one.
    void selectNext();
    void selectPrevious();

    bool canUndo() const { return done_ > 0; }
    bool canRedo() const { return done_ < history_.size(); }
    // Reverts the last edit (or makes the last one reverted again); the proposal it touched
    // becomes the selected one, or none when it is gone. False when there is nothing to do.
    bool undo();
    bool redo();

    // The holes in reading order, all of them or only the sure ones.
    std::vector<HoleProposal> inReadingOrder(bool sureOnly) const;
    // Keeps only the doubtful proposals (after the sure ones were accepted), with the aim
    // and hole size; the history is dropped, since it could bring accepted holes back.
    void keepDoubtful();

    static constexpr double kMinHitRadiusPx = 3;
    // Edits kept for undo; the oldest go first.
    static constexpr size_t kMaxHistory = 1000;

private:
    // One edit: Add puts after at index, Remove takes before from index, Change replaces
    // before by after at index.
    struct Edit {
        enum class Kind { Add, Remove, Change };
        Kind kind;
        size_t index;
        HoleProposal before;
        HoleProposal after;
    };
    void perform(const Edit& edit);
    void apply(const Edit& edit, bool forward);
    void changeSelected(PixelPoint centre);
    void step(bool forward);

    std::vector<HoleProposal> holes_;
    std::optional<PixelPoint> aim_;
    std::optional<size_t> selected_;
    double holeDiameterPx_ = 0;
    std::vector<Edit> history_;
    size_t done_ = 0; // edits of history_ in force; the rest can be redone
};

} // namespace quillrow
