/*
 * Exercises HoleReview, the editor in which a shooter corrects the hole proposals of a scan,
 * together with the free functions readingOrder and proposalCountLine. Each test loads proposals
 * with setProposals, then drives the review through presses, Tab steps, drags, arrow nudges, adds
 * and deletes, and compares whole hole lists as text through describe. Each edit must undo and
 * redo as one step, while selecting alone records no step. A new edit drops what could be redone,
 * and setProposals, clear and keepDoubtful each start a fresh history.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "scanner/HoleReview.h"

using namespace quillrow;

namespace {

// Fed as coordinates, diameters, confidences and aims that are not numbers, which the review must
// ignore or leave out.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Diameter 20 gives a radius of 10, the reach that the press cases below are measured against;
// ownedByShooter keeps its default, which describe shows as no " own".
HoleProposal hole(double x, double y, double diameter = 20, double confidence = 0.9)
{
    HoleProposal h;
    h.centre = {x, y};
    h.diameterPx = diameter;
    h.confidence = confidence;
    return h;
}

// Everything of a proposal, to compare whole lists in one expectation.
std::string describe(const std::vector<HoleProposal>& holes)
{
    // std::to_string prints six decimals, so 130.5 shows as 130.500000 and a change in any field
    // makes the two texts differ.
    std::string text;
    for (const HoleProposal& h : holes) {
        // Appended piece by piece: GCC 12's Release build takes a chain of + here for an
        // overlapping copy (-Wrestrict).
        text.append("(")
            .append(std::to_string(h.centre.x))
            .append(",")
            .append(std::to_string(h.centre.y))
            .append(" d")
            .append(std::to_string(h.diameterPx))
            .append(" c")
            .append(std::to_string(h.confidence))
            .append(h.ownedByShooter ? " own" : "")
            .append(")");
    }
    return text;
}

// A sure hole A at the top left, a doubtful one B beside it, a sure one C below.
HoleProposals threeHoles()
{
    // B's confidence 0.5 is below the 0.8 at which the count line stops calling a hole doubtful;
    // the aim is the second member, kept by keepDoubtful and dropped by clear.
    return {{hole(100, 100), hole(200, 105, 20, 0.5), hole(150, 300, 20, 0.95)}, PixelPoint{150, 150}};
}

} // namespace

// Every case starts from threeHoles and runs its actions. Exactly undoSteps undos must then lead
// back to the start, and the same number of redos must return to the edited list.
TEST(HoleReviewTest, EachActionChangesWhatItShouldAndUndoesAndRedoesInWholeSteps)
{
    using Action = std::function<void(HoleReview&)>;
    const struct {
        const char* what;
        std::vector<Action> actions;
        std::vector<HoleProposal> after;
        std::optional<size_t> selectedAfter;
        size_t undoSteps;
    } cases[] = {
        {"a press on a circle selects it",
         {[](HoleReview& r) {
             // (205, 112) is about 8.6 px from B at (200, 105), inside its radius of 10, so B,
             // index 1, is selected.
             r.selectAt({205, 112});
         }},
         threeHoles().holes,
         1,
         0},
        {"a press between circles selects none",
         {[](HoleReview& r) {
              r.selectAt({100, 100});
          },
          [](HoleReview& r) {
              // (150, 100) lies about 50 px from both A and B, outside every circle, so the
              // selection made just before is cleared.
              r.selectAt({150, 100});
          }},
         threeHoles().holes,
         std::nullopt,
         0},
        {"Tab only steps",
         {[](HoleReview& r) { r.selectNext(); }, [](HoleReview& r) { r.selectNext(); }},
         threeHoles().holes,
         1,
         0},
        {"a drag is one step",
         {[](HoleReview& r) {
              // (95, 95) is about 7.1 px from A, so A, index 0, is selected.
              r.selectAt({95, 95});
          },
          [](HoleReview& r) {
              // The hole is set to the point given, however far away, and the move counts as one
              // step.
              r.moveSelectedTo({130.5, 140.25});
          }},
         {hole(130.5, 140.25), hole(200, 105, 20, 0.5), hole(150, 300, 20, 0.95)},
         0,
         1},
        {"each arrow key is a step of one pixel",
         {[](HoleReview& r) {
              // From (200, 105) the nudges go to (201, 105), (201, 104) and (200, 104): three
              // steps, although x ends where it began.
              r.selectAt({200, 105});
          },
          [](HoleReview& r) { r.nudgeSelected(1, 0); }, [](HoleReview& r) { r.nudgeSelected(0, -1); },
          [](HoleReview& r) { r.nudgeSelected(-1, 0); }},
         {hole(100, 100), hole(200, 104, 20, 0.5), hole(150, 300, 20, 0.95)},
         1,
         3},
        {"a click on the paper adds a sure hole of the shooter's own, selected",
         {[](HoleReview& r) {
             // The new hole takes diameter 20, the median of the three proposals, and confidence
             // 1; it is appended as index 3 and selected.
             r.addAt({400.5, 380.5});
         }},
         {hole(100, 100), hole(200, 105, 20, 0.5), hole(150, 300, 20, 0.95),
          [] {
              HoleProposal own = hole(400.5, 380.5, 20, 1);
              own.ownedByShooter = true;
              return own;
          }()},
         3,
         1},
        {"a press on a circle selects, a press on the paper adds",
         {[](HoleReview& r) {
              // (100, 92) is 8 px from A, so the press selects A and returns true.
              EXPECT_TRUE(r.pressAt({100, 92}));
          },
          [](HoleReview& r) {
              // No circle is near (30, 40), so the press adds a hole there and returns false; only
              // this add is a step.
              EXPECT_FALSE(r.pressAt({30, 40}));
          }},
         {hole(100, 100), hole(200, 105, 20, 0.5), hole(150, 300, 20, 0.95),
          [] {
              HoleProposal own = hole(30, 40, 20, 1);
              own.ownedByShooter = true;
              return own;
          }()},
         3,
         1},
        {"Delete removes the selected hole",
         {[](HoleReview& r) {
              // (150, 290) is exactly 10 px from C, a press on the rim, which still selects it;
              // deleting then leaves no selection.
              r.selectAt({150, 290});
          },
          [](HoleReview& r) { r.deleteSelected(); }},
         {hole(100, 100), hole(200, 105, 20, 0.5)},
         std::nullopt,
         1},
        {"Delete, move and arrows without a selection do nothing",
         {[](HoleReview& r) { r.deleteSelected(); },
          [](HoleReview& r) {
              // Each of the three does nothing without a selection and leaves no step to undo.
              r.moveSelectedTo({1, 1});
          },
          [](HoleReview& r) { r.nudgeSelected(1, 0); }},
         threeHoles().holes,
         std::nullopt,
         0},
        {"a drag that ends where it began is no step",
         {[](HoleReview& r) {
              r.selectAt({100, 100});
          },
          [](HoleReview& r) {
              // A move to the hole's own centre changes nothing and so records no step.
              r.moveSelectedTo({100, 100});
          }},
         threeHoles().holes,
         0,
         0},
        {"points that are not numbers are ignored",
         {[](HoleReview& r) {
              // The add is refused, and the later move to infinity and the nudge by NaN leave A in
              // place. None of them records a step, while the press between them still selects A.
              r.addAt({kNaN, 10});
          },
          [](HoleReview& r) {
              r.selectAt({100, 100});
          },
          [](HoleReview& r) {
              r.moveSelectedTo({kInf, 10});
          },
          [](HoleReview& r) { r.nudgeSelected(0, kNaN); }},
         threeHoles().holes,
         0,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh review per case keeps one case's history from reaching the next.
        HoleReview review;
        review.setProposals(threeHoles());
        for (const Action& action : c.actions) {
            action(review);
        }
        EXPECT_EQ(describe(review.holes()), describe(c.after));
        EXPECT_EQ(review.selected(), c.selectedAfter);

        for (size_t i = 0; i < c.undoSteps; ++i) {
            EXPECT_TRUE(review.undo());
        }
        // This false shows that no action recorded more steps than undoSteps, selections included.
        EXPECT_FALSE(review.undo());
        EXPECT_EQ(describe(review.holes()), describe(threeHoles().holes));
        for (size_t i = 0; i < c.undoSteps; ++i) {
            EXPECT_TRUE(review.redo());
        }
        EXPECT_FALSE(review.redo());
        EXPECT_EQ(describe(review.holes()), describe(c.after));
    }
}

TEST(HoleReviewTest, UndoSelectsTheHoleItBringsBackAtItsOwnPlace)
{
    HoleReview review;
    review.setProposals(threeHoles());
    // B is deleted before A is nudged. Undoing in reverse order therefore first restores A's
    // place, then puts B back at index 1 rather than at the end.
    review.selectAt({200, 105});
    review.deleteSelected();
    review.selectAt({100, 100});
    review.nudgeSelected(0, 1);

    ASSERT_TRUE(review.undo()); // the nudge of A
    EXPECT_EQ(review.selected(), 0u);
    ASSERT_TRUE(review.undo()); // the deletion of B
    EXPECT_EQ(review.selected(), 1u);
    EXPECT_EQ(describe(review.holes()), describe(threeHoles().holes));
    // Redoing the deletion leaves nothing selected, since the hole that was selected is gone
    // again.
    ASSERT_TRUE(review.redo());
    EXPECT_EQ(review.selected(), std::nullopt);
    EXPECT_EQ(review.holes().size(), 2u);
}

TEST(HoleReviewTest, ANewEditAfterUndoCannotRedoWhatWasUndone)
{
    HoleReview review;
    review.setProposals(threeHoles());
    review.selectAt({100, 100});
    review.moveSelectedTo({110, 100});
    review.moveSelectedTo({120, 100});
    // After the second move is undone, A stays selected at (110, 100). The nudge then moves it to
    // (110, 105) and drops the move to 120 from redo.
    ASSERT_TRUE(review.undo());
    review.nudgeSelected(0, 5);
    EXPECT_FALSE(review.canRedo());
    EXPECT_EQ(describe({review.holes()[0]}), describe({hole(110, 105)}));
    // Two steps remain, the nudge and the first move; the undone move is gone for good.
    ASSERT_TRUE(review.undo());
    ASSERT_TRUE(review.undo());
    EXPECT_FALSE(review.canUndo());
    EXPECT_EQ(describe(review.holes()), describe(threeHoles().holes));
}

TEST(HoleReviewTest, TheHistoryKeepsTheLatestEditsOnly)
{
    HoleReview review;
    review.setProposals(threeHoles());
    review.selectAt({100, 100});
    // Five more nudges than the history holds push the five oldest out, so undoing everything
    // returns A only to x 105, not 100.
    for (size_t i = 0; i < HoleReview::kMaxHistory + 5; ++i) {
        review.nudgeSelected(1, 0);
    }
    size_t undone = 0;
    while (review.undo()) {
        ++undone;
    }
    EXPECT_EQ(undone, HoleReview::kMaxHistory);
    EXPECT_DOUBLE_EQ(review.holes()[0].centre.x, 105);
}

TEST(HoleReviewTest, NewProposalsAndClearDropTheHistoryAndSelection)
{
    HoleReview review;
    review.setProposals(threeHoles());
    review.selectAt({100, 100});
    review.deleteSelected();
    // Loading proposals again restores all three holes and drops the deletion's step.
    review.setProposals(threeHoles());
    EXPECT_FALSE(review.canUndo());
    review.selectAt({100, 100});
    // clear drops holes, aim, selection and history together.
    review.clear();
    EXPECT_TRUE(review.empty());
    EXPECT_FALSE(review.aim());
    EXPECT_FALSE(review.selected());
    EXPECT_FALSE(review.undo());
}

TEST(HoleReviewTest, ProposalsThatAreNotNumbersAreLeftOut)
{
    HoleReview review;
    // Left out are the NaN x, the infinite y, the NaN diameter and the negative one; the aim with
    // a NaN x is dropped as well.
    review.setProposals(
        {{hole(kNaN, 5), hole(10, kInf), hole(10, 10, kNaN), hole(10, 10, -1), hole(30, 40, 12, kNaN)},
         PixelPoint{kNaN, 3}});
    // A confidence that is not a number is doubtful, not dropped: the shooter sees it.
    ASSERT_EQ(review.holes().size(), 1u);
    EXPECT_EQ(review.doubtfulCount(), 1u);
    EXPECT_FALSE(review.aim());
}

TEST(HoleReviewTest, APressTakesTheNearestCentreAndSmallCirclesCanStillBeTaken)
{
    HoleReview review;
    // Two overlapping holes and a tiny one.
    review.setProposals({{hole(100, 100, 30), hole(115, 100, 30), hole(300, 300, 1)}, std::nullopt});
    // The circles of radius 15 overlap between x 100 and 115. A press at 106 is 6 px from the
    // first and 9 from the second, so the nearer centre wins; at 109 the distances swap.
    EXPECT_TRUE(review.selectAt({106, 100}));
    EXPECT_EQ(review.selected(), 0u);
    EXPECT_TRUE(review.selectAt({109, 100}));
    EXPECT_EQ(review.selected(), 1u);
    // The tiny hole has a radius of 0.5, yet a press about 2.2 px away still takes it; a press 4
    // px away is too far and clears the selection.
    EXPECT_TRUE(review.selectAt({302, 301}));
    EXPECT_EQ(review.selected(), 2u);
    EXPECT_FALSE(review.selectAt({304, 300}));
    EXPECT_EQ(review.selected(), std::nullopt);
}

TEST(HoleReviewTest, AnAddedHoleTakesTheSizeGivenElseTheMedianOfTheProposals)
{
    const struct {
        const char* what;
        std::vector<HoleProposal> holes;
        double given;
        double expected;
    } cases[] = {
        {"given", {hole(1, 1, 10)}, 24, 24},
        {"odd count", {hole(1, 1, 10), hole(1, 1, 30), hole(1, 1, 20)}, 0, 20},
        {"even count", {hole(1, 1, 10), hole(1, 1, 30), hole(1, 1, 20), hole(1, 1, 26)}, 0, 23},
        {"not a number given", {hole(1, 1, 10)}, kNaN, 10},
        {"nothing to go by", {}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HoleReview review;
        // The second argument is the diameter for added holes. 0 and NaN fall back to the median
        // of the proposals' diameters: 20 for 10, 20 and 30, or 23, the mean of the middle 20 and
        // 26, for four. With no proposals it is 0.
        review.setProposals({c.holes, std::nullopt}, c.given);
        review.addAt({500, 500});
        EXPECT_DOUBLE_EQ(review.holes().back().diameterPx, c.expected);
        EXPECT_TRUE(review.holes().back().ownedByShooter);
        EXPECT_TRUE(review.holes().back().sure());
    }
}

TEST(HoleReviewTest, ReadingOrderGoesByRowsThenColumns)
{
    const struct {
        const char* what;
        std::vector<HoleProposal> holes;
        std::vector<size_t> order;
    } cases[] = {
        {"empty", {}, {}},
        {"one row, a little uneven", {hole(300, 104), hole(100, 100), hole(200, 96)}, {1, 2, 0}},
        {"a row below starts after half a diameter",
         {hole(100, 200), hole(300, 100), hole(200, 111)},
         {1, 2, 0}},
        {"rows do not creep down a slope",
         // Each step is less than half a diameter, but the third hole is a row lower.
         {hole(100, 127), hole(200, 118), hole(300, 109), hole(400, 100)},
         {2, 3, 0, 1}},
        {"the row is measured from its highest centre",
         {hole(100, 100), hole(50, 109), hole(60, 112)},
         {1, 0, 2}},
        {"equal centres keep their order", {hole(100, 100), hole(100, 100), hole(50, 100)}, {2, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // With diameter 20, a row takes centres up to 10 px below its highest one, so 111 is 11
        // below 100 and starts a new row. With 100, 109, 118 and 127, the row from 100 ends at 109
        // and the next starts at 118 and takes 127, giving 2, 3, 0, 1. Equal centres keep their
        // input order.
        EXPECT_EQ(readingOrder(c.holes), c.order);
    }
}

TEST(HoleReviewTest, TabAndShiftTabStepInReadingOrderAndWrap)
{
    HoleReview review;
    // Reading order: 1 (top left), 2 (top right), 0 (below).
    review.setProposals({{hole(150, 300), hole(100, 100), hole(200, 105)}, std::nullopt});
    std::vector<size_t> forward;
    for (int i = 0; i < 4; ++i) {
        // From no selection the first Tab takes the first hole in reading order, and the fourth
        // wraps back to it.
        review.selectNext();
        forward.push_back(*review.selected());
    }
    EXPECT_EQ(forward, (std::vector<size_t>{1, 2, 0, 1}));

    // A press far from every circle clears the selection, so Shift-Tab starts from the last hole
    // in reading order, 0, and wraps after the first, 1.
    review.selectAt({0, 0});
    std::vector<size_t> backward;
    for (int i = 0; i < 4; ++i) {
        review.selectPrevious();
        backward.push_back(*review.selected());
    }
    EXPECT_EQ(backward, (std::vector<size_t>{0, 2, 1, 0}));

    HoleReview none;
    // With no holes, Tab has nothing to select.
    none.selectNext();
    EXPECT_FALSE(none.selected());
}

TEST(HoleReviewTest, SureOnlyAndKeepDoubtfulSplitTheProposals)
{
    HoleReview review;
    // 22 becomes the diameter for added holes, as holeDiameterPx reports after keepDoubtful.
    review.setProposals(threeHoles(), 22);
    // inReadingOrder(true) leaves out B, whose confidence 0.5 is doubtful; false gives all three.
    EXPECT_EQ(describe(review.inReadingOrder(true)), describe({hole(100, 100), hole(150, 300, 20, 0.95)}));
    EXPECT_EQ(describe(review.inReadingOrder(false)),
              describe({hole(100, 100), hole(200, 105, 20, 0.5), hole(150, 300, 20, 0.95)}));
    review.selectAt({100, 100});
    review.deleteSelected();
    // After A is deleted, keepDoubtful keeps only B and drops the sure C too. It starts a new
    // history, while the aim and the diameter stay.
    review.keepDoubtful();
    EXPECT_EQ(describe(review.holes()), describe({hole(200, 105, 20, 0.5)}));
    EXPECT_FALSE(review.canUndo());
    EXPECT_TRUE(review.aim());
    EXPECT_DOUBLE_EQ(review.holeDiameterPx(), 22);
}

TEST(HoleReviewTest, TheCountLineNamesTheDoubtfulOnes)
{
    const struct {
        std::vector<double> confidences;
        const char* line;
    } cases[] = {
        {{}, "No holes found"},
        {{0.9}, "1 hole proposed"},
        {{0.3}, "1 hole proposed (1 doubtful)"},
        {{0.8, 0.95, 0.79999}, "3 holes proposed (1 doubtful)"},
        {{0.9, 0.9, 0.9, 0.9, 0.9, 0.9, 0.9, 0.9, 0.9, 0.9, 0.1, 0.2}, "12 holes proposed (2 doubtful)"},
    };
    for (const auto& c : cases) {
        std::vector<HoleProposal> holes;
        for (double confidence : c.confidences) {
            holes.push_back(hole(1, 1, 10, confidence));
        }
        // The 0.8 hole is not counted doubtful but the 0.79999 one is, so the boundary lies at
        // 0.8; a single hole takes the singular.
        EXPECT_EQ(proposalCountLine(holes), c.line);
    }
}
