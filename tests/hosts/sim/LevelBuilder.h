#pragma once
// Level objects for the simulator's tests: a board of plain pieces placed at the grid's top-left
// corner, with goals, moves, the refill row and per-cell codes set by board cell, written out as
// the text of a level object or of a level file.
#include <array>
#include <string>
#include <vector>

namespace simtest {

struct LevelBuilder {
    int width = 5;
    int height = 5;
    int moves = 20;
    std::array<int, 4> goalKinds{1101, 0, 0, 0};
    std::array<int, 4> goalCounts{10, 0, 0, 0};
    std::array<int, 9> topHole{};
    /// boxID, r1, r2 per board cell (row x width + column); plain pieces without runs by default.
    std::vector<std::array<int, 3>> cells;

    LevelBuilder(int w = 5, int h = 5) : width(w), height(h) {
        for (int i = 0; i < w * h; ++i) {
            const int row = i / w, column = i % w;
            // Colours 1..4 shifted per row: no three alike in a row, a column or a square.
            cells.push_back({1101 + (column + 2 * row) % 4, 0, 0});
        }
    }

    LevelBuilder& piece(int cell, int code) { return cells[std::size_t(cell)][0] = code, *this; }
    /// Every cell's piece code, in cell order.
    LevelBuilder& board(const std::vector<int>& codes) {
        for (std::size_t k = 0; k < codes.size() && k < cells.size(); ++k) cells[k][0] = codes[k];
        return *this;
    }
    LevelBuilder& layers(int cell, int r1, int r2 = 0) {
        cells[std::size_t(cell)][1] = r1;
        cells[std::size_t(cell)][2] = r2;
        return *this;
    }
    LevelBuilder& goals(std::array<int, 4> kinds, std::array<int, 4> counts) {
        goalKinds = kinds;
        goalCounts = counts;
        return *this;
    }

    std::string json() const {
        std::string text = "{\"target\": {\"targetBoxID\": " + list(goalKinds) + ", \"targetBoxCount\": " +
                           list(goalCounts) + ", \"moveCount\": " + std::to_string(moves) + "}, \"boardSize\": [1, 1, " +
                           std::to_string(width) + ", " + std::to_string(height) + "], \"topHoleBox\": {\"topHole\": " +
                           list(topHole) + "}, \"candyBox\": [";
        for (int k = 0; k < 81; ++k) {
            const int row = k / 9, column = k % 9;
            std::array<int, 3> cell{0, 0, 0};
            if (row < height && column < width) cell = cells[std::size_t(row * width + column)];
            text += std::string(k ? ", " : "") + "{\"boxID\": " + std::to_string(cell[0]) + ", \"r1\": " +
                    std::to_string(cell[1]) + ", \"r2\": " + std::to_string(cell[2]) + "}";
        }
        return text + "]}";
    }

    /// A level file holding `count` copies of this level.
    std::string file(int count = 1) const {
        std::string text = "[";
        for (int k = 0; k < count; ++k) text += std::string(k ? ",\n" : "") + json();
        return text + "]";
    }

private:
    template <std::size_t N>
    static std::string list(const std::array<int, N>& values) {
        std::string text = "[";
        for (std::size_t k = 0; k < N; ++k) text += (k ? ", " : "") + std::to_string(values[k]);
        return text + "]";
    }
};

}  // namespace simtest
