#pragma once
#include "engine/studio/SceneDocument.h"

#include <string>
#include <vector>

namespace engine {
class Node;
}

namespace engine::studio {

// Makes the nodes of a scene document: one node per description, its kind's own settings, the common properties,
// its audio components, layout rules and children. Pictures that are missing leave an empty picture (logged by the
// sprite) rather than failing the file; a nested scene file that cannot be read becomes an empty node.
class SceneNodeBuilder {
public:
    static constexpr int kMaxNesting = 8;

    explicit SceneNodeBuilder(std::string fileName, std::vector<std::string> outerFiles = {});
    // The root of the tree (autoreleased), marked with its SceneInfo; null when a node cannot be made.
    Node* buildRoot(const SceneDocument& document);

private:
    Node* build(const NodeDesc& desc);
    Node* makeNode(const NodeDesc& desc);
    Node* makeNestedScene(const NodeDesc& desc);
    void applyCommon(Node* node, const NodeDesc& desc);

    std::string fileName_;
    std::vector<std::string> outerFiles_; // files that contain this one, to refuse a file that contains itself
};

} // namespace engine::studio
