using System.Drawing;

namespace Vexlor.BarCode.Recognition.Primitives
{
    /// <summary>A symbol's module grid laid over the picture: module (column, row) of the grid has its
    /// centre at Origin + (column + 0.5) Across + (row + 0.5) Down.</summary>
    internal readonly struct ModuleGrid
    {
        public ModuleGrid(PointF origin, PointF across, PointF down)
        {
            Origin = origin;
            Across = across;
            Down = down;
        }

        public PointF Origin { get; }

        public PointF Across { get; }

        public PointF Down { get; }

        /// <summary>The picture point at grid coordinates (x, y), in modules from the grid's corner.</summary>
        public PointF At(float x, float y) =>
            new(Origin.X + x * Across.X + y * Down.X, Origin.Y + x * Across.Y + y * Down.Y);

        /// <summary>Whether module (column, row) is dark: its centre's grey below the threshold.</summary>
        public bool Dark(GreyImage picture, int column, int row, float threshold)
        {
            PointF p = At(column + 0.5f, row + 0.5f);
            return picture.Sample(p.X, p.Y) < threshold;
        }

        /// <summary>The corners of a columns x rows grid, clockwise from its top left.</summary>
        public PointF[] Corners(int columns, int rows) =>
            new[] { At(0, 0), At(columns, 0), At(columns, rows), At(0, rows) };
    }
}
