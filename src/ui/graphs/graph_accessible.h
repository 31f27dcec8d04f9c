#pragma once
// Screen readers and UI automation see a graph as a chart whose description says what it shows
// (and what its cursors read); its actions open the save menu and move the cursors as the keys
// do.
namespace korvo::ui {

class GraphFrame;

void UseGraphAccessible(GraphFrame* graph);

} // namespace korvo::ui
