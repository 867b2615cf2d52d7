#pragma once
#include <functional>
#include <vector>

#include "factories/WorldDefinition.h"
#include "ui/PopUpOverlayBase.h"

namespace ferro::factories {
class FactoryController;
}

namespace ferro::ui {

// The celebration of a new factory or resource site: its name and picture, what it needs, and a
// collect button that completes the unlock. It dims the world itself and ignores taps beside
// the card, so an unlock is never left half done; it collects by itself after a short while.
class PopUpOverlayUnlockFactory : public PopUpOverlayBase {
  public:
    static constexpr const char* kPopUpName = "UnlockedFactoryOverlayPopUp";
    static constexpr float kAutoCollectSeconds = 1.5f;

    // `pProducts`: the world's products, index = product ID - 1.
    explicit PopUpOverlayUnlockFactory(const std::vector<factories::ProductInfo>* pProducts);

    Node* headlineText = nullptr;
    Node* nameText = nullptr;
    Node* picture = nullptr;
    Node* needList = nullptr;
    Node* collectButton = nullptr;
    std::vector<Node*> needRows;

    void Init(const factories::FactoryController* pFactory, std::function<void()> pCallback);
    void CollectButton();
    // Frame time while open; collects once the celebration has run its course.
    void Update(float pFrameSeconds);
    void Intro() override;

  protected:
    void Build() override;

  private:
    const factories::ProductInfo* Product(int pProductID) const;

    const std::vector<factories::ProductInfo>* products_;
    std::function<void()> callback_;
    float openSeconds_ = 0;
};

}  // namespace ferro::ui
