/*
 * Keeps the widgets of a cell net in step with its arithmetic. Build makes one line per cell edge
 * as children of the container and measures the covered control. MoveTo places those lines from
 * the stored geometry, and Cut turns the placed corner into tile origins. The measured size,
 * geometry_ and the corner are shared by MoveTo, CellSize, IsOverTarget and Cut, so a new scale or
 * covered size only takes effect after Build or Fit has measured again.
 */
#include "net/net_cells.h"

#include "net/t_image.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace {

// A line already destroyed with the container leaves a null QPointer, and deleting null does
// nothing.
void deleteLines(NetCells::Lines& lines) {
    for (const QPointer<TMyBevel>& line : lines)
        delete line.data();
    lines.clear();
}

} // namespace

NetCells::NetCells(QWidget* container, QWidget* covered, NetPARAM& params)
    : container_(container), covered_(covered), params_(params),
      // Exactly a TImage, not a subclass: other controls are measured by their own size.
      coversPicture_(covered != nullptr && typeid(*covered) == typeid(TImage)) {}

NetCells::~NetCells() {
    deleteLines(vertical_);
    deleteLines(horizontal_);
}

// Fills only an empty list, so a second Build adds nothing. The count is one more than the cells
// because both outer edges get a line: 4 columns make 5 vertical lines.
void NetCells::addLines(Lines& lines, int count) {
    // Without its container a line would become a window of its own.
    if (!lines.empty() || container_ == nullptr)
        return;
    for (int i = 0; i < count; ++i)
        lines.emplace_back(new TMyBevel(TMyBevel::NetLine, container_));
}

void NetCells::Build() {
    addLines(vertical_, params_.X_Size + 1);
    addLines(horizontal_, params_.Y_Size + 1);
    measure();
}

void NetCells::Fit() {
    if (!vertical_.empty() && !horizontal_.empty())
        measure();
}

void NetCells::Clear() {
    deleteLines(vertical_);
    deleteLines(horizontal_);
    fixed_ = false;
}

void NetCells::measure() {
    // A default QSize is -1 by -1; with no covered control the clamps below turn it into 0 by 0.
    QSize covered;
    if (covered_ != nullptr)
        covered = coversPicture_ ? static_cast<TImage*>(covered_.data())->pictureSize()
                                 : covered_->size();
    coveredWidth_ = std::max(covered.width(), 0);
    coveredHeight_ = std::max(covered.height(), 0);
    // A new geometry makes the old corner meaningless, so the corner goes back to 0, 0 and the net
    // is unfixed for the next MoveTo.
    netLeft_ = 0;
    netTop_ = 0;
    geometry_ = ComputeNetGeometry({coveredWidth_, coveredHeight_}, scaleTenths_, params_);
    fixed_ = false;
}

void NetCells::MoveTo(int x, int y) {
    if (fixed_)
        return;
    const QPoint origin = covered_ != nullptr ? covered_->pos() : QPoint();
    const QPoint corner = PlaceNet({x, y}, QRect(origin, QSize(coveredWidth_, coveredHeight_)),
                                   {geometry_.netWidth, geometry_.netHeight});
    netLeft_ = corner.x();
    netTop_ = corner.y();
    // Vertical line i stands i cells right of the corner. With cells 34 wide and 7 columns the
    // lines fall at 0, 34 and so on up to 238, the net's right edge. visible_ is left as Show last
    // set it.
    for (std::size_t i = 0; i < vertical_.size(); ++i) {
        if (TMyBevel* line = vertical_[i]) {
            line->setGeometry(netLeft_ + int(i) * geometry_.cellWidth, netTop_, 1,
                              geometry_.netHeight);
            line->setVisible(true);
        }
    }
    for (std::size_t j = 0; j < horizontal_.size(); ++j) {
        if (TMyBevel* line = horizontal_[j]) {
            line->setGeometry(netLeft_, netTop_ + int(j) * geometry_.cellHeight, geometry_.netWidth,
                              1);
            line->setVisible(true);
        }
    }
}

void NetCells::Show(bool on) {
    if (!on && pinned_)
        return;
    for (const Lines* lines : {&vertical_, &horizontal_}) {
        for (const QPointer<TMyBevel>& line : *lines) {
            if (line != nullptr)
                line->setVisible(on);
        }
    }
    visible_ = on;
}

// Only the stored tenths change; the geometry follows at the next Build or Fit.
bool NetCells::StepScale(bool up) {
    const int next = scaleTenths_ + (up ? 1 : -1);
    if (next < kNetScaleMinTenths || next > kNetScaleMaxTenths)
        return false;
    scaleTenths_ = next;
    return true;
}

bool NetCells::SetScale(double value) {
    // The negated test also rejects NaN. A value of 0.25 gives 2.5 tenths, which lround takes to
    // 3.
    if (!(value >= 0.1 && value <= 1.0))
        return false;
    scaleTenths_ =
        std::clamp(int(std::lround(value * 10.0)), kNetScaleMinTenths, kNetScaleMaxTenths);
    return true;
}

QSize NetCells::CellSize() const {
    return NetCellSize(geometry_, params_);
}

bool NetCells::IsOverTarget() const {
    if (vertical_.empty() || vertical_.front() == nullptr || covered_ == nullptr)
        return false;
    const QRect target = covered_->geometry();
    // The corner is read from the first vertical line, where MoveTo put it. The right and bottom
    // limits are one pixel past the control's last column and row.
    const QPoint corner = vertical_.front()->pos();
    return corner.x() >= target.left() && corner.x() <= target.left() + target.width() &&
           corner.y() >= target.top() && corner.y() <= target.top() + target.height();
}

NetCut NetCells::Cut() const {
    const QPoint origin = covered_ != nullptr ? covered_->pos() : QPoint();
    // Subtracting the covered control's position turns the corner from container coordinates into
    // an offset from the control's top-left corner.
    return CutUnderNet(QPoint(netLeft_, netTop_) - origin, geometry_, params_, coversPicture_);
}
