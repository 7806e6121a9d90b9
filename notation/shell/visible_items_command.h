// View > Visible music items... (32851): the visible-items dialog on the
// display options of the view's drawer. OK puts the dialog's options into
// that drawer and repaints the view when they changed; the dialog's "Sa&ve"
// button stores them in the profile's "preferences" as the options the next
// start reads, without changing the ones in use. Always enabled; no undo
// step. User-interface thread.
#pragma once

class CSxwView;
class CommandTable;

// Binds the command in the view's command table.
void BindVisibleItemsCommand(CSxwView& view, CommandTable& table);

// Runs the dialog on the view's display options; true when OK changed them.
bool EditVisibleItems(CSxwView& view);
