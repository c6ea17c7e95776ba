// Caps over the board frame's corners. The frame's outer corner piece is scaled with the pieces
// while its edges are not, so on most board sizes its bar would step by a unit or two where it
// meets them: an unscaled cap with the edges' own cross-section lies over each outer corner at
// the edges' offsets and covers the corner piece (whose picture is only the bar's middle line).
// Where a hole cuts a corner out of the board, the two edges that meet there are placed for
// straight sides and run past each other by up to a dozen units: a gold stud over the crossing
// makes it a joint. Presentation only: the caps sit in tileLayer with the frame, nothing reads
// them.
#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/render/Sprite.h"
#include "game/board/GameScene.h"

namespace {

constexpr const char* kCornerPicture = "candy/frameCorner.png";  // rims on its left and top edges
constexpr const char* kJointPicture = "candy/frameJoint.png";
constexpr float kJointPictureRadius = 15.f;  // the stud's disc in its 32 x 32 picture
constexpr int kCapZ = 11;                    // over the frame pieces (10), under the pieces
constexpr float kEdgeLength = 48.f;          // candy/3006.png, never scaled
constexpr float kBarWidth = 6.f;
constexpr float kSmallestJoint = 6.f;

/// The corners of a cell, each with the way to its diagonal neighbour (dx, dy; y up) and the
/// turn of the corner cap there.
struct CornerWay {
    int dx, dy;
    float rotation;
};
constexpr CornerWay kCorners[] = {{-1, 1, 0.f}, {1, 1, 90.f}, {1, -1, 180.f}, {-1, -1, 270.f}};

}  // namespace

bool GameScene::frameCellCounts(int row, int column) const {
    return row >= 0 && row < boardHeight && column >= 0 && column < boardWidth &&
           getCoinById(row * boardWidth + column)->getType() != 0;
}

std::vector<GameScene::FrameJoint> GameScene::frameJoints() const {
    std::vector<FrameJoint> joints;
    if (boardWidth <= 0 || coinList.size() < static_cast<std::size_t>(boardWidth * boardHeight)) return joints;
    const int C = cellSize, h = cellSize / 2;
    // How far an edge runs past the corner where its side ends: a vertical side's lower piece
    // ends 46 - h below the cell, a horizontal side's right piece 46 + h - C right of it.
    const float overrun = std::max({0.f, kEdgeLength - 2.f - float(h), kEdgeLength - 2.f + float(h - C)});
    const float half = kBarWidth / 2.f;
    const float radius = std::max(kSmallestJoint, std::hypot(half, half + overrun) + 0.75f);
    for (int i = 0; i < boardWidth * boardHeight; ++i) {
        if (getCoinById(i)->getType() == 0) continue;
        const int row = i / boardWidth, column = i % boardWidth;
        const pe::Vec2 centre = getCoinPos(i);
        const float left = float(int(centre.x) - h), bottom = float(int(centre.y) - h);
        for (const CornerWay& way : kCorners) {
            if (!frameCellCounts(row - way.dy, column) || !frameCellCounts(row, column + way.dx) ||
                frameCellCounts(row - way.dy, column + way.dx))
                continue;
            const pe::Vec2 corner(way.dx < 0 ? left : left + float(C), way.dy < 0 ? bottom : bottom + float(C));
            joints.push_back({corner + pe::Vec2(half * float(way.dx), half * float(way.dy)), radius});
        }
    }
    return joints;
}

void GameScene::drawFrameCaps() {
    if (!tileLayer || boardWidth <= 0 || coinList.size() < static_cast<std::size_t>(boardWidth * boardHeight)) return;
    const int C = cellSize, h = cellSize / 2;
    for (int i = 0; i < boardWidth * boardHeight; ++i) {
        if (getCoinById(i)->getType() == 0) continue;
        const int row = i / boardWidth, column = i % boardWidth;
        const pe::Vec2 centre = getCoinPos(i);
        const float left = float(int(centre.x) - h), bottom = float(int(centre.y) - h);
        for (const CornerWay& way : kCorners) {
            if (frameCellCounts(row - way.dy, column) || frameCellCounts(row, column + way.dx)) continue;
            // The bar's outer corner, 6 units out from the cell's corner on both sides.
            const pe::Vec2 outer(way.dx < 0 ? left - kBarWidth : left + float(C) + kBarWidth,
                                 way.dy < 0 ? bottom - kBarWidth : bottom + float(C) + kBarWidth);
            pe::Sprite* cap = pe::Sprite::create(kCornerPicture);
            if (!cap) return;  // missing picture, logged by the cache: the corner pieces show alone
            cap->setAnchorPoint(pe::Vec2(0.f, 1.f));
            cap->setPosition(outer);
            cap->setRotation(way.rotation);
            tileLayer->addChild(cap, kCapZ);
        }
    }
    for (const FrameJoint& joint : frameJoints()) {
        pe::Sprite* stud = pe::Sprite::create(kJointPicture);
        if (!stud) return;  // missing picture, logged by the cache: the crossings stay bare
        stud->setPosition(joint.centre);
        stud->setScale(joint.radius / kJointPictureRadius);
        tileLayer->addChild(stud, kCapZ);
    }
}
