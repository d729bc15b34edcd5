// Foundation helpers of the game.
