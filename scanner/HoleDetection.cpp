#include "scanner/HoleDetection.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace quillrow {
namespace {

// The hole diameter, in pixels of the reduced copy, that the analysis is tuned for: big
// enough to tell a disc from a square or a digit, small enough to be quick.
constexpr double kReducedHoleDiameter = 16.0;
// At most this many pixels in the reduced copy, whatever the hole size.
constexpr double kMaxReducedPixels = 6.0e6;
// The long side of the copy on which an unknown hole size is estimated.
constexpr double kEstimateLongSide = 1000.0;
// More holes than this in one patch is print, not a group.
constexpr int kMaxHolesInPatch = 8;

constexpr double kPi = std::numbers::pi;

double clamp01(double v)
{
    return std::clamp(v, 0.0, 1.0);
}

cv::Mat wrap(const GreyPicture& picture)
{
    // The view is only read; OpenCV's header has no const form.
    return cv::Mat(picture.height, picture.width, CV_8UC1,
                   const_cast<std::uint8_t*>(picture.pixels), // NOLINT: read only
                   static_cast<std::size_t>(picture.stride));
}

int oddAtLeast3(double size)
{
    const int k = std::max(3, static_cast<int>(std::lround(size)));
    return k | 1;
}

// The grey levels that separate paper, print and holes on one picture.
struct Levels {
    double paper = 235;      // the paper's grey
    double ink = 25;         // the print's grey
    double darkStep = 45;    // a hole on paper is at least this much darker than the paper
    double lightStep = 60;   // a hole in the bull is at least this much lighter than the bull
    double paperFloor = 130; // a background this light is paper
    double inkCeiling = 105; // a background this dark is print (the bull)
};

Levels levelsOf(const cv::Mat& grey, const HoleHint& hint)
{
    std::array<double, 256> histogram{};
    for (int y = 0; y < grey.rows; ++y) {
        const std::uint8_t* row = grey.ptr<std::uint8_t>(y);
        for (int x = 0; x < grey.cols; ++x) {
            histogram[row[x]] += 1;
        }
    }
    const double total = static_cast<double>(grey.total());
    double seen = 0;
    int paper = 255;
    for (int v = 0; v < 256; ++v) {
        seen += histogram[static_cast<std::size_t>(v)];
        if (seen >= 0.75 * total) {
            paper = v;
            break;
        }
    }
    Levels levels;
    levels.paper = std::max(paper, 60);
    // The ink: the median of the greys darker than half the paper's.
    double dark = 0;
    for (int v = 0; v < levels.paper * 0.45; ++v) {
        dark += histogram[static_cast<std::size_t>(v)];
    }
    double below = 0;
    for (int v = 0; v < levels.paper * 0.45; ++v) {
        below += histogram[static_cast<std::size_t>(v)];
        if (below >= 0.5 * dark) {
            levels.ink = v;
            break;
        }
    }
    levels.darkStep = std::max(18.0, 0.2 * levels.paper);
    levels.lightStep = std::max(25.0, 0.25 * levels.paper);
    levels.paperFloor = 0.55 * levels.paper;
    levels.inkCeiling = 0.45 * levels.paper;
    if (hint.shade && *hint.shade < levels.paper) {
        // A taught shade close to the paper (a white backing) lowers the step to find it.
        const double taught = 0.5 * (levels.paper - *hint.shade);
        levels.darkStep = std::clamp(taught, 12.0, levels.darkStep);
    }
    return levels;
}

// Sets the enclosed gaps of the mask no larger than maxArea: the paper seen inside the torn
// ring of a hole over a white backing, a flap folded into it.
void fillSmallGaps(cv::Mat& mask, double maxArea)
{
    cv::Mat gaps = mask == 0;
    cv::Mat labels;
    cv::Mat stats;
    cv::Mat centroids;
    const int count = cv::connectedComponentsWithStats(gaps, labels, stats, centroids, 4, CV_32S);
    std::vector<std::uint8_t> fill(static_cast<std::size_t>(count), 0);
    for (int l = 1; l < count; ++l) {
        const int x = stats.at<int>(l, cv::CC_STAT_LEFT);
        const int y = stats.at<int>(l, cv::CC_STAT_TOP);
        const int w = stats.at<int>(l, cv::CC_STAT_WIDTH);
        const int h = stats.at<int>(l, cv::CC_STAT_HEIGHT);
        const bool onEdge = x == 0 || y == 0 || x + w == mask.cols || y + h == mask.rows;
        fill[static_cast<std::size_t>(l)] = !onEdge && stats.at<int>(l, cv::CC_STAT_AREA) <= maxArea ? 1 : 0;
    }
    for (int y = 0; y < mask.rows; ++y) {
        const int* l = labels.ptr<int>(y);
        std::uint8_t* m = mask.ptr<std::uint8_t>(y);
        for (int x = 0; x < mask.cols; ++x) {
            if (fill[static_cast<std::size_t>(l[x])] != 0) {
                m[x] = 255;
            }
        }
    }
}

// Fills the small enclosed gaps of the mask, then opens it with a disc discSize pixels
// across, so that what is thinner than the disc (a printed line, a fibre) drops out.
void cleanMask(cv::Mat& mask, double maxGapArea, int discSize)
{
    fillSmallGaps(mask, maxGapArea);
    cv::morphologyEx(mask, mask, cv::MORPH_OPEN,
                     cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(discSize, discSize)));
}

// The paper and the bull with every feature smaller than the structuring element taken
// away: closed keeps the light background, opened the dark one. darkArea marks the print
// and the border wider than a hole: no hole shows ink on ink, even where a hole nearby
// lifts the background. bullArea is the dark area with its holes and the notches they
// bite into its edge filled: only there can a hole be lighter than what surrounds it (the
// paper between printed letters is not).
struct Backgrounds {
    cv::Mat closed;
    cv::Mat opened;
    cv::Mat darkArea;
    cv::Mat bullArea;
    cv::Mat nearBull; // the bull area and half a hole around it, where a hole across its edge
                      // shows the backing
};

Backgrounds backgroundsOf(const cv::Mat& grey, double holeDiameter, const Levels& levels)
{
    const int k = oddAtLeast3(2.0 * holeDiameter + 1);
    const cv::Mat square = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(k, k));
    Backgrounds backgrounds;
    cv::morphologyEx(grey, backgrounds.closed, cv::MORPH_CLOSE, square);
    cv::morphologyEx(grey, backgrounds.opened, cv::MORPH_OPEN, square);
    const int wide = oddAtLeast3(1.3 * holeDiameter);
    const cv::Mat disc = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(wide, wide));
    // The ink with the thin white rings and numbers printed in the bull bridged over.
    const cv::Mat ink = grey < levels.inkCeiling;
    const int bridge = oddAtLeast3(0.35 * holeDiameter);
    cv::morphologyEx(ink, backgrounds.darkArea, cv::MORPH_CLOSE,
                     cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(bridge, bridge)));
    // Holes inside it count as ink here, so that taking away what is thinner than a hole
    // does not eat the strip of ink beside them.
    fillSmallGaps(backgrounds.darkArea, 3 * kPi * holeDiameter * holeDiameter / 4);
    cv::morphologyEx(backgrounds.darkArea, backgrounds.darkArea, cv::MORPH_OPEN, disc);
    const int cover = oddAtLeast3(2.2 * holeDiameter);
    cv::morphologyEx(backgrounds.darkArea, backgrounds.bullArea, cv::MORPH_CLOSE,
                     cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(cover, cover)));
    // Close rings or letters merge into an area of mostly paper: not a bull.
    cv::Mat labels;
    const int count = cv::connectedComponents(backgrounds.bullArea, labels, 8, CV_32S);
    std::vector<double> area(static_cast<std::size_t>(count), 0);
    std::vector<double> inked(static_cast<std::size_t>(count), 0);
    for (int y = 0; y < grey.rows; ++y) {
        const int* l = labels.ptr<int>(y);
        const std::uint8_t* i = ink.ptr<std::uint8_t>(y);
        for (int x = 0; x < grey.cols; ++x) {
            area[static_cast<std::size_t>(l[x])] += 1;
            inked[static_cast<std::size_t>(l[x])] += i[x] != 0 ? 1 : 0;
        }
    }
    for (int y = 0; y < grey.rows; ++y) {
        const int* l = labels.ptr<int>(y);
        std::uint8_t* b = backgrounds.bullArea.ptr<std::uint8_t>(y);
        for (int x = 0; x < grey.cols; ++x) {
            const auto label = static_cast<std::size_t>(l[x]);
            if (b[x] != 0 && inked[label] < 0.6 * area[label]) {
                b[x] = 0;
            }
        }
    }
    const int reach = oddAtLeast3(holeDiameter);
    cv::dilate(backgrounds.bullArea, backgrounds.nearBull,
               cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(reach, reach)));
    return backgrounds;
}

// Whether a pixel of grey value v, over those backgrounds, differs as a hole does.
bool looksLikeHole(double v, double closed, double opened, bool darkArea, bool bullArea, bool nearBull,
                   const Levels& levels)
{
    const bool ink = v < levels.inkCeiling;
    return (!darkArea && !(bullArea && ink) && closed - v > levels.darkStep && closed > levels.paperFloor) ||
           ((bullArea || (nearBull && v < levels.paper - levels.darkStep)) &&
            v - levels.ink > levels.lightStep && opened < levels.inkCeiling);
}

cv::Mat rawHoleMask(const cv::Mat& grey, const Backgrounds& bg, const Levels& levels)
{
    cv::Mat mask(grey.size(), CV_8UC1);
    for (int y = 0; y < grey.rows; ++y) {
        const std::uint8_t* g = grey.ptr<std::uint8_t>(y);
        const std::uint8_t* c = bg.closed.ptr<std::uint8_t>(y);
        const std::uint8_t* o = bg.opened.ptr<std::uint8_t>(y);
        const std::uint8_t* d = bg.darkArea.ptr<std::uint8_t>(y);
        const std::uint8_t* b = bg.bullArea.ptr<std::uint8_t>(y);
        const std::uint8_t* n = bg.nearBull.ptr<std::uint8_t>(y);
        std::uint8_t* m = mask.ptr<std::uint8_t>(y);
        for (int x = 0; x < grey.cols; ++x) {
            m[x] = looksLikeHole(g[x], c[x], o[x], d[x] != 0, b[x] != 0, n[x] != 0, levels) ? 255 : 0;
        }
    }
    return mask;
}

struct Point2 {
    double x = 0;
    double y = 0;
};

double distance(Point2 a, Point2 b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Circles of one shared radius fitted to the outline of overlapping holes, each outline
// point belonging to the circle it lies nearest to. Gauss-Newton from the given centres.
struct CircleFit {
    std::vector<Point2> centres;
    double radius = 0;
};

CircleFit fitCircles(const std::vector<Point2>& outline, std::vector<Point2> centres, double radius)
{
    const std::size_t k = centres.size();
    const int n = static_cast<int>(2 * k + 1);
    for (int iteration = 0; iteration < 15; ++iteration) {
        cv::Mat normal = cv::Mat::zeros(n, n, CV_64F);
        cv::Mat rhs = cv::Mat::zeros(n, 1, CV_64F);
        // Each point's circle and distance from it; after the first steps the points far
        // from every circle (a torn flap, a notch) are left out.
        std::vector<std::size_t> owners(outline.size());
        std::vector<double> errors(outline.size());
        for (std::size_t j = 0; j < outline.size(); ++j) {
            double bestError = 1e300;
            for (std::size_t i = 0; i < k; ++i) {
                const double e = std::abs(distance(outline[j], centres[i]) - radius);
                if (e < bestError) {
                    bestError = e;
                    owners[j] = i;
                }
            }
            errors[j] = bestError;
        }
        double limit = 1e300;
        if (iteration > 2 && !errors.empty()) {
            std::vector<double> sorted = errors;
            std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2),
                             sorted.end());
            limit = std::min(0.35 * radius, std::max(1.0, 3 * sorted[sorted.size() / 2]));
        }
        std::size_t used = 0;
        for (std::size_t j = 0; j < outline.size(); ++j) {
            const Point2& p = outline[j];
            const std::size_t best = owners[j];
            const double d = distance(p, centres[best]);
            if (d < 1e-9 || errors[j] > limit) {
                continue;
            }
            const double e = d - radius;
            std::array<double, 3> jacobian{-(p.x - centres[best].x) / d, -(p.y - centres[best].y) / d, -1.0};
            std::array<int, 3> index{static_cast<int>(2 * best), static_cast<int>(2 * best + 1), n - 1};
            for (int a = 0; a < 3; ++a) {
                for (int b = 0; b < 3; ++b) {
                    normal.at<double>(index[static_cast<std::size_t>(a)],
                                      index[static_cast<std::size_t>(b)]) +=
                        jacobian[static_cast<std::size_t>(a)] * jacobian[static_cast<std::size_t>(b)];
                }
                rhs.at<double>(index[static_cast<std::size_t>(a)]) -=
                    jacobian[static_cast<std::size_t>(a)] * e;
            }
            ++used;
        }
        if (used < 3 * k) {
            break;
        }
        for (int i = 0; i < n; ++i) {
            normal.at<double>(i, i) += 1e-6; // a circle without points stays where it is
        }
        cv::Mat step;
        if (!cv::solve(normal, rhs, step, cv::DECOMP_CHOLESKY)) {
            break;
        }
        double largest = 0;
        for (std::size_t i = 0; i < k; ++i) {
            centres[i].x += step.at<double>(static_cast<int>(2 * i));
            centres[i].y += step.at<double>(static_cast<int>(2 * i + 1));
            largest = std::max(largest, std::hypot(step.at<double>(static_cast<int>(2 * i)),
                                                   step.at<double>(static_cast<int>(2 * i + 1))));
        }
        radius = std::max(1.0, radius + step.at<double>(n - 1));
        if (largest < 1e-3) {
            break;
        }
    }
    return {std::move(centres), radius};
}

// k starting centres for the holes in a patch: a deterministic k-means of its pixels,
// seeded by the pixels farthest apart.
std::vector<Point2> clusterCentres(const std::vector<Point2>& pixels, std::size_t k)
{
    std::vector<Point2> centres;
    Point2 mean;
    for (const Point2& p : pixels) {
        mean.x += p.x;
        mean.y += p.y;
    }
    mean.x /= static_cast<double>(pixels.size());
    mean.y /= static_cast<double>(pixels.size());
    std::vector<double> nearest(pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        nearest[i] = distance(pixels[i], mean);
    }
    while (centres.size() < k) {
        const auto far = std::max_element(nearest.begin(), nearest.end()) - nearest.begin();
        const Point2 chosen = pixels[static_cast<std::size_t>(far)];
        centres.push_back(chosen);
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            nearest[i] = std::min(nearest[i], distance(pixels[i], chosen));
        }
    }
    std::vector<std::size_t> owner(pixels.size());
    for (int iteration = 0; iteration < 20; ++iteration) {
        std::vector<Point2> sum(k);
        std::vector<double> count(k, 0);
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            std::size_t best = 0;
            for (std::size_t c = 1; c < k; ++c) {
                if (distance(pixels[i], centres[c]) < distance(pixels[i], centres[best])) {
                    best = c;
                }
            }
            sum[best].x += pixels[i].x;
            sum[best].y += pixels[i].y;
            count[best] += 1;
        }
        for (std::size_t c = 0; c < k; ++c) {
            if (count[c] > 0) {
                centres[c] = {sum[c].x / count[c], sum[c].y / count[c]};
            }
        }
    }
    return centres;
}

// The points of the longest outer outline of a mask, offset into the picture's pixel
// indices.
std::vector<Point2> outlineOf(const cv::Mat& mask, cv::Point offset)
{
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(mask.clone(), contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);
    std::vector<Point2> outline;
    const std::vector<cv::Point>* longest = nullptr;
    for (const auto& c : contours) {
        if (!longest || c.size() > longest->size()) {
            longest = &c;
        }
    }
    if (longest) {
        for (const cv::Point& p : *longest) {
            outline.push_back({static_cast<double>(p.x + offset.x), static_cast<double>(p.y + offset.y)});
        }
    }
    return outline;
}

// The fraction of a disc's pixels that the mask holds.
double discCoverage(const cv::Mat& mask, cv::Point offset, Point2 centre, double radius)
{
    const int x0 = static_cast<int>(std::floor(centre.x - radius));
    const int x1 = static_cast<int>(std::ceil(centre.x + radius));
    const int y0 = static_cast<int>(std::floor(centre.y - radius));
    const int y1 = static_cast<int>(std::ceil(centre.y + radius));
    double inside = 0;
    double held = 0;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            if (std::hypot(x - centre.x, y - centre.y) > radius) {
                continue;
            }
            inside += 1;
            const int mx = x - offset.x;
            const int my = y - offset.y;
            if (mx >= 0 && my >= 0 && mx < mask.cols && my < mask.rows &&
                mask.at<std::uint8_t>(my, mx) != 0) {
                held += 1;
            }
        }
    }
    return inside > 0 ? held / inside : 0;
}

double bilinear(const cv::Mat& image, double u, double v)
{
    u = std::clamp(u, 0.0, image.cols - 1.0);
    v = std::clamp(v, 0.0, image.rows - 1.0);
    const int x0 = static_cast<int>(u);
    const int y0 = static_cast<int>(v);
    const int x1 = std::min(x0 + 1, image.cols - 1);
    const int y1 = std::min(y0 + 1, image.rows - 1);
    const double fx = u - x0;
    const double fy = v - y0;
    const double top = image.at<std::uint8_t>(y0, x0) * (1 - fx) + image.at<std::uint8_t>(y0, x1) * fx;
    const double bottom = image.at<std::uint8_t>(y1, x0) * (1 - fx) + image.at<std::uint8_t>(y1, x1) * fx;
    return top * (1 - fy) + bottom * fy;
}

// One hole found on the reduced copy, in its pixel indices.
struct Candidate {
    Point2 centre;
    double diameter = 0;
    double confidence = 0;
    int patch = 0; // the label of the patch it was found in
    int holesInPatch = 1;
};

struct Analysis {
    Levels levels;
    Backgrounds backgrounds;
    cv::Mat labels; // the patches of the cleaned mask
    cv::Mat stats;
    std::vector<Candidate> candidates;
};

// The score of one patch taken as one hole: how round, how near the expected size, how
// solid before its gaps were filled, and not a printed character. 0 rejects it.
double singleHoleScore(const cv::Mat& patch, const cv::Mat& rawPatch, const cv::Mat& greyPatch,
                       const Levels& levels, double area, double holeDiameter, Point2 centroid,
                       cv::Point offset)
{
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(patch.clone(), contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);
    if (contours.empty()) {
        return 0;
    }
    const auto& outline = *std::max_element(contours.begin(), contours.end(),
                                            [](const auto& a, const auto& b) { return a.size() < b.size(); });
    const cv::RotatedRect box = cv::minAreaRect(outline);
    // The outline runs through the outer pixels' centres: the bounds are a pixel wider.
    const double longSide = std::max(box.size.width, box.size.height) + 1.0;
    const double shortSide = std::min(box.size.width, box.size.height) + 1.0;
    const double rectFill = area / (longSide * shortSide);
    if (rectFill > 0.86) {
        return 0; // a printed square or bar
    }
    const double aspectScore = clamp01((1.45 - longSide / shortSide) / 0.2);
    const double radius = std::sqrt(area / kPi);
    const double coverage = discCoverage(patch, offset, centroid, radius);
    // Pixels of the patch within the disc over the union: 1 for a disc.
    const double union_ = 2 * area - coverage * kPi * radius * radius;
    const double roundness = coverage * kPi * radius * radius / std::max(1.0, union_);
    const double ratio = 2 * radius / holeDiameter;
    const double sizeScore = ratio < 0.75 ? clamp01((ratio - 0.55) / 0.2) : clamp01((1.8 - ratio) / 0.45);
    const cv::Mat seen = rawPatch & patch;
    const double solidity = cv::countNonZero(seen) / std::max(1.0, area);
    // A ring of black ink around paper is a printed letter or digit: a hole over a black
    // or grey backing shows no paper inside, and one over a white backing a grey torn edge.
    const cv::Mat filled = patch & ~rawPatch;
    if (cv::countNonZero(filled) > 0.05 * area &&
        cv::mean(greyPatch, filled)[0] > levels.paper - levels.darkStep) {
        double darkest = 255;
        cv::minMaxLoc(greyPatch, &darkest, nullptr, nullptr, nullptr, seen);
        if (darkest < 0.3 * levels.paper) {
            return 0;
        }
    }
    const double roundScore = clamp01((roundness - 0.72) / 0.18);
    const double solidScore = clamp01((solidity - 0.15) / 0.35);
    return std::min({roundScore, sizeScore, solidScore, aspectScore});
}

Analysis analyse(const cv::Mat& grey, const HoleHint& hint, double holeDiameter, const std::stop_token& stop)
{
    Analysis analysis;
    analysis.levels = levelsOf(grey, hint);
    analysis.backgrounds = backgroundsOf(grey, holeDiameter, analysis.levels);
    if (stop.stop_requested()) {
        return analysis;
    }
    const double holeArea = kPi * holeDiameter * holeDiameter / 4;
    cv::Mat raw = rawHoleMask(grey, analysis.backgrounds, analysis.levels);
    cv::Mat mask = raw.clone();
    cleanMask(mask, 1.2 * holeArea, oddAtLeast3(0.5 * holeDiameter));
    if (stop.stop_requested()) {
        return analysis;
    }
    cv::Mat centroids;
    const int count =
        cv::connectedComponentsWithStats(mask, analysis.labels, analysis.stats, centroids, 8, CV_32S);
    for (int l = 1; l < count; ++l) {
        const cv::Rect box(
            analysis.stats.at<int>(l, cv::CC_STAT_LEFT), analysis.stats.at<int>(l, cv::CC_STAT_TOP),
            analysis.stats.at<int>(l, cv::CC_STAT_WIDTH), analysis.stats.at<int>(l, cv::CC_STAT_HEIGHT));
        const double area = analysis.stats.at<int>(l, cv::CC_STAT_AREA);
        const double holes = area / holeArea;
        const bool onEdge =
            box.x == 0 || box.y == 0 || box.x + box.width == grey.cols || box.y + box.height == grey.rows;
        if (holes < 0.3 || holes > kMaxHolesInPatch + 0.5 || onEdge) {
            continue; // dust, a big printed shape, the scanner's border
        }
        const cv::Mat patch = analysis.labels(box) == l;
        const cv::Mat rawPatch = raw(box);
        const Point2 centroid{centroids.at<double>(l, 0), centroids.at<double>(l, 1)};

        std::vector<Point2> pixels;
        for (int y = 0; y < patch.rows; ++y) {
            for (int x = 0; x < patch.cols; ++x) {
                if (patch.at<std::uint8_t>(y, x) != 0) {
                    pixels.push_back({static_cast<double>(x + box.x), static_cast<double>(y + box.y)});
                }
            }
        }
        // The spread of the patch: one hole is round, two are long.
        double sxx = 0;
        double syy = 0;
        double sxy = 0;
        for (const Point2& p : pixels) {
            sxx += (p.x - centroid.x) * (p.x - centroid.x);
            syy += (p.y - centroid.y) * (p.y - centroid.y);
            sxy += (p.x - centroid.x) * (p.y - centroid.y);
        }
        const double half = 0.5 * (sxx + syy);
        const double root = std::sqrt(0.25 * (sxx - syy) * (sxx - syy) + sxy * sxy);
        const double elongation = std::sqrt((half + root) / std::max(1e-9, half - root));

        std::size_t expected = static_cast<std::size_t>(std::max(1L, std::lround(holes)));
        if (expected == 1 && elongation > 1.3 && holes > 0.9) {
            expected = 2;
        }
        if (expected == 1) {
            const double score = singleHoleScore(patch, rawPatch, grey(box), analysis.levels, area,
                                                 holeDiameter, centroid, box.tl());
            if (score < 0.2) {
                continue;
            }
            analysis.candidates.push_back({centroid, 2 * std::sqrt(area / kPi), 0.45 + 0.55 * score, l, 1});
            continue;
        }
        const std::vector<Point2> outline = outlineOf(patch, box.tl());
        CircleFit fit = fitCircles(outline, clusterCentres(pixels, expected), holeDiameter / 2);
        std::vector<Candidate> found;
        for (const Point2& c : fit.centres) {
            const double covered = discCoverage(patch, box.tl(), c, fit.radius);
            const double ratio = 2 * fit.radius / holeDiameter;
            if (covered < 0.7 || ratio < 0.5 || ratio > 1.8) {
                continue;
            }
            const bool apart = std::all_of(found.begin(), found.end(), [&](const Candidate& f) {
                return distance(f.centre, c) > 0.25 * holeDiameter;
            });
            if (apart) {
                found.push_back({c, 2 * fit.radius, 0.5 + 0.5 * clamp01((covered - 0.7) / 0.2), l, 0});
            }
        }
        for (Candidate& f : found) {
            f.holesInPatch = static_cast<int>(found.size());
            analysis.candidates.push_back(f);
        }
        if (stop.stop_requested()) {
            return analysis;
        }
    }
    return analysis;
}

// The hole pixels of the full picture around one patch of the reduced copy: the same test
// against the reduced backgrounds, kept to the patch grown by one reduced pixel.
struct FullPatch {
    cv::Mat mask;
    cv::Point offset;
};

FullPatch fullPatchOf(const cv::Mat& full, const Analysis& analysis, int label, double scaleX, double scaleY,
                      double fullHoleDiameter)
{
    const cv::Rect box(analysis.stats.at<int>(label, cv::CC_STAT_LEFT) - 2,
                       analysis.stats.at<int>(label, cv::CC_STAT_TOP) - 2,
                       analysis.stats.at<int>(label, cv::CC_STAT_WIDTH) + 4,
                       analysis.stats.at<int>(label, cv::CC_STAT_HEIGHT) + 4);
    const cv::Rect reducedBox = box & cv::Rect(0, 0, analysis.labels.cols, analysis.labels.rows);
    cv::Mat grown = analysis.labels(reducedBox) == label;
    cv::dilate(grown, grown, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(5, 5)));

    const cv::Rect fullBox = cv::Rect(static_cast<int>(std::floor(reducedBox.x * scaleX)),
                                      static_cast<int>(std::floor(reducedBox.y * scaleY)),
                                      static_cast<int>(std::ceil(reducedBox.width * scaleX)) + 1,
                                      static_cast<int>(std::ceil(reducedBox.height * scaleY)) + 1) &
                             cv::Rect(0, 0, full.cols, full.rows);
    FullPatch patch{cv::Mat::zeros(fullBox.size(), CV_8UC1), fullBox.tl()};
    for (int y = 0; y < fullBox.height; ++y) {
        const std::uint8_t* row = full.ptr<std::uint8_t>(y + fullBox.y);
        const double v = (y + fullBox.y + 0.5) / scaleY - 0.5;
        const int gy = std::clamp(static_cast<int>(std::floor((y + fullBox.y) / scaleY)) - reducedBox.y, 0,
                                  grown.rows - 1);
        std::uint8_t* out = patch.mask.ptr<std::uint8_t>(y);
        for (int x = 0; x < fullBox.width; ++x) {
            const int gx = std::clamp(static_cast<int>(std::floor((x + fullBox.x) / scaleX)) - reducedBox.x,
                                      0, grown.cols - 1);
            if (grown.at<std::uint8_t>(gy, gx) == 0) {
                continue;
            }
            const double u = (x + fullBox.x + 0.5) / scaleX - 0.5;
            const double closed = bilinear(analysis.backgrounds.closed, u, v);
            const double opened = bilinear(analysis.backgrounds.opened, u, v);
            const int gx0 = gx + reducedBox.x;
            const int gy0 = gy + reducedBox.y;
            const bool darkArea = analysis.backgrounds.darkArea.at<std::uint8_t>(gy0, gx0) != 0;
            const bool bullArea = analysis.backgrounds.bullArea.at<std::uint8_t>(gy0, gx0) != 0;
            const bool nearBull = analysis.backgrounds.nearBull.at<std::uint8_t>(gy0, gx0) != 0;
            if (looksLikeHole(row[x + fullBox.x], closed, opened, darkArea, bullArea, nearBull,
                              analysis.levels)) {
                out[x] = 255;
            }
        }
    }
    cleanMask(patch.mask, 1.2 * kPi * fullHoleDiameter * fullHoleDiameter / 4,
              oddAtLeast3(0.25 * fullHoleDiameter));
    return patch;
}

// The centroid of the mask's pixels within radius of a point, in picture indices.
std::optional<Point2> centroidNear(const FullPatch& patch, Point2 near, double radius)
{
    double sx = 0;
    double sy = 0;
    double n = 0;
    for (int y = 0; y < patch.mask.rows; ++y) {
        const std::uint8_t* m = patch.mask.ptr<std::uint8_t>(y);
        for (int x = 0; x < patch.mask.cols; ++x) {
            const double px = x + patch.offset.x;
            const double py = y + patch.offset.y;
            if (m[x] != 0 && std::hypot(px - near.x, py - near.y) <= radius) {
                sx += px;
                sy += py;
                n += 1;
            }
        }
    }
    if (n < 1) {
        return std::nullopt;
    }
    return Point2{sx / n, sy / n};
}

// The centre of one hole refined to a fraction of a pixel on the full picture: along rays
// from the rough centre, the outermost point where the grey passes a level between the
// hole's own shade and what lies beyond its rim (paper or ink) on that ray; a circle is
// fitted to those points again and again without the ones far off it, so that torn flaps,
// fibres and a shadow on one side do not pull the centre. None when too few rays show an
// edge or the fitted circle is not the hole's size near where it started.
std::optional<Point2> edgeCentre(const cv::Mat& full, Point2 rough, double radius)
{
    if (!(radius >= 2) || !std::isfinite(rough.x) || !std::isfinite(rough.y)) {
        return std::nullopt;
    }
    std::vector<double> inside;
    const double core = 0.35 * radius;
    const double cell = std::max(1.0, core / 6);
    for (double dy = -core; dy <= core; dy += cell) {
        for (double dx = -core; dx <= core; dx += cell) {
            if (dx * dx + dy * dy <= core * core) {
                inside.push_back(bilinear(full, rough.x + dx, rough.y + dy));
            }
        }
    }
    std::nth_element(inside.begin(), inside.begin() + static_cast<std::ptrdiff_t>(inside.size() / 2),
                     inside.end());
    const double holeShade = inside[inside.size() / 2];

    constexpr int kRays = 96;
    const double step = std::clamp(radius / 80, 0.25, 1.0);
    std::vector<Point2> edge;
    std::vector<double> beyond;
    std::vector<double> along;
    for (int ray = 0; ray < kRays; ++ray) {
        const double angle = 2 * kPi * ray / kRays;
        const double cx = std::cos(angle);
        const double cy = std::sin(angle);
        beyond.clear();
        for (double t = 1.4 * radius; t <= 1.7 * radius; t += step) {
            beyond.push_back(bilinear(full, rough.x + t * cx, rough.y + t * cy));
        }
        std::nth_element(beyond.begin(), beyond.begin() + static_cast<std::ptrdiff_t>(beyond.size() / 2),
                         beyond.end());
        const double outside = beyond[beyond.size() / 2];
        if (std::abs(outside - holeShade) < 25) {
            continue; // no edge to see on this side
        }
        // Halfway; for a hole lighter than what lies beyond, nearer the far side, so that
        // the rim's shadow inside the hole stays on the hole's side.
        const double half = outside + (holeShade > outside ? 0.3 : 0.5) * (holeShade - outside);
        const double sign = outside > half ? 1 : -1;
        along.clear();
        const double from = 0.4 * radius;
        for (double t = from; t <= 1.35 * radius; t += step) {
            along.push_back(sign * (bilinear(full, rough.x + t * cx, rough.y + t * cy) - half));
        }
        // The outermost passage from the hole's side to the far side.
        for (std::size_t i = along.size(); i-- > 1;) {
            if (along[i] > 0 && along[i - 1] <= 0) {
                const double f = along[i - 1] / (along[i - 1] - along[i]);
                const double t = from + (static_cast<double>(i - 1) + f) * step;
                edge.push_back({rough.x + t * cx, rough.y + t * cy});
                break;
            }
        }
    }
    if (edge.size() < kRays / 2) {
        return std::nullopt;
    }

    // Algebraic circle fits, each without the points far off the one before.
    std::vector<bool> kept(edge.size(), true);
    Point2 centre = rough;
    double fitted = radius;
    std::vector<double> residuals;
    for (int round = 0; round < 5; ++round) {
        cv::Matx33d a = cv::Matx33d::zeros();
        cv::Vec3d b(0, 0, 0);
        int n = 0;
        for (std::size_t i = 0; i < edge.size(); ++i) {
            if (!kept[i]) {
                continue;
            }
            const double x = edge[i].x - rough.x;
            const double y = edge[i].y - rough.y;
            const cv::Vec3d row(x, y, 1);
            a += row * row.t();
            b += row * -(x * x + y * y);
            ++n;
        }
        if (n < static_cast<int>(kRays / 3)) {
            return std::nullopt;
        }
        cv::Vec3d solution;
        if (!cv::solve(a, b, solution, cv::DECOMP_CHOLESKY)) {
            return std::nullopt;
        }
        centre = {rough.x - solution[0] / 2, rough.y - solution[1] / 2};
        const double r2 = solution[0] * solution[0] / 4 + solution[1] * solution[1] / 4 - solution[2];
        if (!(r2 > 0)) {
            return std::nullopt;
        }
        fitted = std::sqrt(r2);
        residuals.clear();
        for (std::size_t i = 0; i < edge.size(); ++i) {
            if (kept[i]) {
                residuals.push_back(std::abs(distance(edge[i], centre) - fitted));
            }
        }
        std::nth_element(residuals.begin(),
                         residuals.begin() + static_cast<std::ptrdiff_t>(residuals.size() / 2),
                         residuals.end());
        const double limit = std::max(0.75, 3 * 1.4826 * residuals[residuals.size() / 2]);
        for (std::size_t i = 0; i < edge.size(); ++i) {
            kept[i] = std::abs(distance(edge[i], centre) - fitted) <= limit;
        }
    }
    if (!std::isfinite(centre.x) || !std::isfinite(centre.y) || distance(centre, rough) > 0.3 * radius ||
        fitted < 0.7 * radius || fitted > 1.35 * radius) {
        return std::nullopt;
    }
    return centre;
}

// The point of aim at the centre of the one black bull: a large round dark patch, its
// outline fitted with a circle that ignores the notches holes bite into it.
struct Bull {
    Point2 centre;
    double radius = 0;
    double ink = 0; // the bull's grey
};

std::optional<Bull> findBull(const cv::Mat& grey, const Levels& levels, double holeDiameter)
{
    cv::Mat dark = grey < levels.inkCeiling;
    cleanMask(dark, 0.25 * static_cast<double>(grey.total()), 3);
    cv::Mat labels;
    cv::Mat stats;
    cv::Mat centroids;
    const int count = cv::connectedComponentsWithStats(dark, labels, stats, centroids, 8, CV_32S);
    const double holeArea = kPi * holeDiameter * holeDiameter / 4;
    std::vector<Bull> bulls;
    for (int l = 1; l < count; ++l) {
        const cv::Rect box(stats.at<int>(l, cv::CC_STAT_LEFT), stats.at<int>(l, cv::CC_STAT_TOP),
                           stats.at<int>(l, cv::CC_STAT_WIDTH), stats.at<int>(l, cv::CC_STAT_HEIGHT));
        const double area = stats.at<int>(l, cv::CC_STAT_AREA);
        const bool onEdge =
            box.x == 0 || box.y == 0 || box.x + box.width == grey.cols || box.y + box.height == grey.rows;
        if (onEdge || area < 12 * holeArea) {
            continue;
        }
        const cv::Mat patch = labels(box) == l;
        std::vector<Point2> outline = outlineOf(patch, box.tl());
        const Point2 centroid{centroids.at<double>(l, 0), centroids.at<double>(l, 1)};
        const double radius = std::sqrt(area / kPi);
        if (discCoverage(patch, box.tl(), centroid, radius) < 0.9 ||
            std::abs(std::max(box.width, box.height) - 2 * radius) > 0.15 * 2 * radius) {
            continue; // a title, a square, a bar: not round
        }
        CircleFit fit = fitCircles(outline, {centroid}, radius);
        // The outline runs on the bull's outer pixels, half a pixel inside its edge.
        bulls.push_back({fit.centres.front(), fit.radius + 0.5, cv::mean(grey(box), patch)[0]});
    }
    if (bulls.size() != 1) {
        return std::nullopt;
    }
    return bulls.front();
}

// The bull's circle fitted again on the full picture: along rays from the centre, where the
// grey crosses halfway from ink to paper, to a fraction of a pixel; a ray that meets a hole
// first lies off the circle and is left out.
Bull refineBull(const cv::Mat& full, const Levels& levels, Bull bull, double band)
{
    const double level = 0.5 * (levels.paper + bull.ink);
    std::vector<Point2> edge;
    constexpr int kRays = 720;
    for (int i = 0; i < kRays; ++i) {
        const double a = 2 * kPi * i / kRays;
        const double dx = std::cos(a);
        const double dy = std::sin(a);
        double previous = -1;
        for (double t = bull.radius - band; t <= bull.radius + band; t += 0.5) {
            const double x = bull.centre.x + t * dx;
            const double y = bull.centre.y + t * dy;
            if (x < 0 || y < 0 || x > full.cols - 1 || y > full.rows - 1) {
                break;
            }
            const double v = bilinear(full, x, y);
            if (previous >= 0 && previous < level && v >= level) {
                const double back = (v - level) / (v - previous) * 0.5;
                edge.push_back({x - back * dx, y - back * dy});
                break;
            }
            previous = v;
        }
    }
    if (edge.size() < kRays / 2) {
        return bull;
    }
    const CircleFit fit = fitCircles(edge, {bull.centre}, bull.radius);
    return {fit.centres.front(), fit.radius, bull.ink};
}

// An unknown hole size from the picture: the median diameter of the round patches that
// differ from their background as holes do, on a copy whose long side is about 1000.
double estimateHoleDiameter(const cv::Mat& full, const HoleHint& hint)
{
    const double scale = std::max(1.0, std::max(full.cols, full.rows) / kEstimateLongSide);
    cv::Mat grey;
    cv::resize(full, grey,
               cv::Size(std::max(1, static_cast<int>(std::lround(full.cols / scale))),
                        std::max(1, static_cast<int>(std::lround(full.rows / scale)))),
               0, 0, cv::INTER_AREA);
    const Levels levels = levelsOf(grey, hint);
    const double largest = 0.06 * kEstimateLongSide;
    const Backgrounds backgrounds = backgroundsOf(grey, largest, levels);
    cv::Mat mask = rawHoleMask(grey, backgrounds, levels);
    cleanMask(mask, largest * largest, 3);
    cv::Mat labels;
    cv::Mat stats;
    cv::Mat centroids;
    const int count = cv::connectedComponentsWithStats(mask, labels, stats, centroids, 8, CV_32S);
    std::vector<double> diameters;
    for (int l = 1; l < count; ++l) {
        const double area = stats.at<int>(l, cv::CC_STAT_AREA);
        const double w = stats.at<int>(l, cv::CC_STAT_WIDTH);
        const double h = stats.at<int>(l, cv::CC_STAT_HEIGHT);
        const double diameter = 2 * std::sqrt(area / kPi);
        // Round: nearly square bounds, filled as a disc fills them.
        if (diameter < 4 || std::max(w, h) > 1.25 * std::min(w, h) || area < 0.65 * w * h ||
            area > 0.88 * w * h) {
            continue;
        }
        diameters.push_back(diameter);
    }
    if (diameters.empty()) {
        return 0;
    }
    std::nth_element(diameters.begin(), diameters.begin() + static_cast<std::ptrdiff_t>(diameters.size() / 2),
                     diameters.end());
    return diameters[diameters.size() / 2] * scale;
}

} // namespace

HoleDetection detectHoles(const GreyPicture& picture, const HoleHint& hint, std::stop_token stop)
{
    if (picture.width < 0 || picture.height < 0 || picture.stride < picture.width ||
        (picture.pixels == nullptr && picture.width > 0 && picture.height > 0)) {
        throw std::invalid_argument("detectHoles: not a picture");
    }
    if (hint.diameterPx && !(std::isfinite(*hint.diameterPx) && *hint.diameterPx > 0)) {
        throw std::invalid_argument("detectHoles: the hole diameter is not a positive number");
    }
    HoleDetection detection;
    if (picture.width == 0 || picture.height == 0) {
        return detection;
    }
    const cv::Mat full = wrap(picture);
    double diameter = hint.diameterPx ? *hint.diameterPx : estimateHoleDiameter(full, hint);
    detection.diameterPx = diameter;
    if (stop.stop_requested()) {
        detection.cancelled = true;
        return detection;
    }
    if (diameter < 2 || diameter > 0.5 * std::min(picture.width, picture.height)) {
        return detection; // no hole of that size fits or can be seen
    }

    const double pixels = static_cast<double>(picture.width) * picture.height;
    const double reduction =
        std::max({1.0, diameter / kReducedHoleDiameter, std::sqrt(pixels / kMaxReducedPixels)});
    cv::Mat grey;
    if (reduction > 1.0) {
        cv::resize(full, grey,
                   cv::Size(std::max(1, static_cast<int>(std::lround(picture.width / reduction))),
                            std::max(1, static_cast<int>(std::lround(picture.height / reduction)))),
                   0, 0, cv::INTER_AREA);
    } else {
        grey = full;
    }
    const double scaleX = static_cast<double>(picture.width) / grey.cols;
    const double scaleY = static_cast<double>(picture.height) / grey.rows;
    const double reducedDiameter = diameter / std::sqrt(scaleX * scaleY);
    if (reducedDiameter < 4) {
        return detection; // holes this small on a picture this large are not told from dust
    }
    if (stop.stop_requested()) {
        detection.cancelled = true;
        return detection;
    }

    const Analysis analysis = analyse(grey, hint, reducedDiameter, stop);
    if (stop.stop_requested()) {
        detection.cancelled = true;
        return detection;
    }

    // Refine every candidate on the full picture, one patch at a time.
    int refinedLabel = -1;
    FullPatch patch;
    for (std::size_t i = 0; i < analysis.candidates.size(); ++i) {
        const Candidate& c = analysis.candidates[i];
        Point2 centre{(c.centre.x + 0.5) * scaleX - 0.5, (c.centre.y + 0.5) * scaleY - 0.5};
        double holeDiameter = c.diameter * std::sqrt(scaleX * scaleY);
        if (c.patch != refinedLabel) {
            patch = fullPatchOf(full, analysis, c.patch, scaleX, scaleY, diameter);
            refinedLabel = c.patch;
            if (stop.stop_requested()) {
                detection.cancelled = true;
                detection.proposals = {};
                return detection;
            }
        }
        if (c.holesInPatch == 1) {
            if (auto refined = centroidNear(patch, centre, 0.75 * std::max(holeDiameter, diameter))) {
                centre = *refined;
            }
            if (auto refined = edgeCentre(full, centre, holeDiameter / 2)) {
                centre = *refined;
            }
        } else {
            std::vector<Point2> starts;
            for (const Candidate& other : analysis.candidates) {
                if (other.patch == c.patch) {
                    starts.push_back(
                        {(other.centre.x + 0.5) * scaleX - 0.5, (other.centre.y + 0.5) * scaleY - 0.5});
                }
            }
            const std::vector<Point2> outline = outlineOf(patch.mask, patch.offset);
            const CircleFit fit = fitCircles(outline, starts, holeDiameter / 2);
            // This candidate's circle is the one nearest where it started.
            std::size_t nearest = 0;
            for (std::size_t s = 1; s < starts.size(); ++s) {
                if (distance(starts[s], centre) < distance(starts[nearest], centre)) {
                    nearest = s;
                }
            }
            if (distance(fit.centres[nearest], centre) < 0.5 * diameter) {
                centre = fit.centres[nearest];
                holeDiameter = 2 * fit.radius;
            }
        }
        detection.proposals.holes.push_back(
            {PixelPoint{centre.x + 0.5, centre.y + 0.5}, holeDiameter, c.confidence, false});
    }
    if (stop.stop_requested()) {
        detection.cancelled = true;
        detection.proposals = {};
        return detection;
    }
    if (auto bull = findBull(grey, analysis.levels, reducedDiameter)) {
        const double scale = std::sqrt(scaleX * scaleY);
        Bull onFull{{(bull->centre.x + 0.5) * scaleX - 0.5, (bull->centre.y + 0.5) * scaleY - 0.5},
                    bull->radius * scale,
                    bull->ink};
        onFull = refineBull(full, analysis.levels, onFull, 3 * scale + 2);
        detection.proposals.aim = PixelPoint{onFull.centre.x + 0.5, onFull.centre.y + 0.5};
    }
    std::sort(detection.proposals.holes.begin(), detection.proposals.holes.end(),
              [](const HoleProposal& a, const HoleProposal& b) {
                  const double rowA = std::floor(a.centre.y);
                  const double rowB = std::floor(b.centre.y);
                  return rowA != rowB ? rowA < rowB : a.centre.x < b.centre.x;
              });
    return detection;
}

} // namespace quillrow
