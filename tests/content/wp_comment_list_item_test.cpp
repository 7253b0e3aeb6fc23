/*
 * Checks how a comment row takes its values through Init, both as a copy of a hidden template and
 * as a bare component with nothing wired to it. The fixture builds the template once, and the
 * copying test instantiates it under the list, activates it, runs a frame and only then fills it.
 * Lit reads the stars back as a list of flags, so the rating is checked by what is switched on as
 * well as by its number.
 */
#include "content/wp_comment_list_item.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/component_registration.h"
#include "platform/engine/instantiate.h"
#include "platform/widgets/label.h"
#include "platform/widgets/toggle.h"
#include "ui/toggle_rating.h"

namespace pelko {
namespace {

// A hidden comment row template with name and text labels and five rating stars, copied
// into a list the way a comment list makes its rows.
struct CommentItemTest : ::testing::Test {
  Engine engine;
  GameObject& list = GameObject::Create("Comments");
  GameObject& row = GameObject::Create("CommentTemplate");

  CommentItemTest() {
    RegisterAllComponents();
    // Hidden before its parts are added; a copy has to be activated by whoever makes it.
    row.SetActive(false);
    auto& item = row.AddComponent<WPCommentListItem>();
    item.userName = &GameObject::Create("Name", &row).AddComponent<Label>();
    item.content = &GameObject::Create("Text", &row).AddComponent<Label>();
    GameObject& stars = GameObject::Create("Stars", &row);
    // Allows all the stars to be off, as a rating of 0 needs.
    stars.AddComponent<ToggleGroup>().allowSwitchOff = true;
    for (int i = 0; i < 5; ++i) GameObject::Create("Star", &stars).AddComponent<Toggle>();
    item.toggleRating = &stars.AddComponent<ToggleRating>();
  }

  // The flags follow the order of the children, so a rating of 4 reads as four times true and then
  // false.
  static std::vector<bool> Lit(const WPCommentListItem& item) {
    std::vector<bool> lit;
    for (const auto& star : item.toggleRating->gameObject().children()) {
      lit.push_back(star->GetComponent<Toggle>()->isOn);
    }
    return lit;
  }
};

TEST_F(CommentItemTest, CopiedRowShowsItsCommentAndRatingAtOnceLeavingTheTemplateAlone) {
  GameObject& copy = Instantiate(row, &list, true);
  copy.SetActive(true);
  engine.StepFrames(1);
  auto* item = copy.GetComponent<WPCommentListItem>();
  item->Init(12, 340, 7, "1 de marzo de 2024", "Ana", "¡Me encantó el libro!", 4);

  EXPECT_EQ(item->postId, 12);
  EXPECT_EQ(item->commentId, 340);
  EXPECT_EQ(item->userId, 7);
  EXPECT_EQ(item->date, "1 de marzo de 2024");
  EXPECT_EQ(item->userName->GetText(), "Ana");
  EXPECT_EQ(item->content->GetText(), "¡Me encantó el libro!");
  EXPECT_EQ(item->toggleRating->currentRating, 4);
  EXPECT_EQ(Lit(*item), (std::vector<bool>{true, true, true, true, false})) << "lit in one go";
  EXPECT_FALSE(item->toggleRating->isChanging);

  const auto* original = row.GetComponent<WPCommentListItem>();
  // The template still has its starting values, which shows that the copy's labels and rating are
  // its own and not references back to the original.
  EXPECT_EQ(original->commentId, -1);
  EXPECT_EQ(original->userName->GetText(), "");
  EXPECT_EQ(original->toggleRating->currentRating, 0);
}

TEST_F(CommentItemTest, RowWithoutLabelsOrRatingKeepsOnlyItsIdsAndDate) {
  GameObject& bare = GameObject::Create("Bare");
  auto& item = bare.AddComponent<WPCommentListItem>();
  // The name, text and rating have nowhere to go here: Init has to skip each missing part and
  // still store the rest.
  item.Init(3, 4, 5, "ayer", "Beto", "Hola", 5);
  EXPECT_EQ(item.postId, 3);
  EXPECT_EQ(item.commentId, 4);
  EXPECT_EQ(item.userId, 5);
  EXPECT_EQ(item.date, "ayer");
  EXPECT_FALSE(item.userName);
  EXPECT_FALSE(item.content);
  EXPECT_FALSE(item.toggleRating);
}

}  // namespace
}  // namespace pelko
