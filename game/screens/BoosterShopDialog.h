#pragma once
// The booster shop: sells a pack of three of one booster for coins. Opened by a booster button
// whose stock is empty; when the player cannot pay it opens the coin shop instead.
#include <array>

#include "game/services/GameConfig.h"
#include "game/shell/Popup.h"

class BoosterShopDialog : public Popup {
public:
    /// Price of a pack, by booster type.
    static constexpr std::array<int, 3> mBoosterPrices{39, 87, 114};
    /// Boosters in a pack.
    static constexpr int kPackSize = 3;

    /// A shop for `type`, registered as `_instance`; null (logged) for an unknown type or when
    /// "ui/BoosterShop.csb" cannot be loaded.
    static BoosterShopDialog* createWithBoosterType(BoosterType type);
    bool initWithBoosterType(BoosterType type);
    /// The coin balance into "lblCoin".
    void updateCoin();

    BoosterType getBoosterType() const { return boosterType; }

    /// The open shop, or null.
    static BoosterShopDialog* _instance;

protected:
    BoosterShopDialog() = default;
    ~BoosterShopDialog() override;

private:
    /// "btnBuy": pays and adds a pack, or opens the coin shop when the balance is too low.
    void buy();

    BoosterType boosterType = BoosterType::Hammer;
    pe::Node* coinLabel = nullptr;  // "lblCoin" (child of the layout)
};
