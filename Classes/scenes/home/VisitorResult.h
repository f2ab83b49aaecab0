#pragma once

// What a visitor's purchase came to; the values are those CSavedataUtility::serveVisitors returns.
enum class VisitorResult : int
{
    // No dish slot of the shop has anything to serve.
    SoldOut = 1,
    // A dish was sold to the visitor.
    Bought = 2,
    // The visitor was counted but bought nothing; also the answer while the player's cook menu is open.
    NoPurchase = 3,
};
