using System.Collections.Generic;
using System.Drawing;
using System.Linq;

namespace Vexlor.BarCode.Recognition
{
    /// <summary>
    /// The judge's rules weigh a reading against those whose regions meet its own only, so a page of
    /// many symbols is judged a group of meeting regions at a time: the work grows with the readings,
    /// not with their square.
    /// </summary>
    internal static class JudgedByPlace
    {
        /// <summary>Fewer readings than this are judged together.</summary>
        private const int Few = 32;

        /// <summary>Regions this close meet (the judge looks a little about a stack of rows).</summary>
        private const int Near = 2;

        public static List<Detection> ThatStand(List<Detection> found)
        {
            var placed = found.Where(d => d != null).ToList();
            if (placed.Count < Few)
                return ReadingJudge.ThatStand(found);
            var kept = new HashSet<Detection>(Groups(placed).SelectMany(ReadingJudge.ThatStand));
            // In the order found.
            return placed.Where(kept.Contains).ToList();
        }

        /// <summary>The readings in groups whose regions, grown by <see cref="Near"/>, meet.</summary>
        private static IEnumerable<List<Detection>> Groups(List<Detection> found)
        {
            var boxes = found.Select(d => Rectangle.Inflate(d.Bounds, Near, Near)).ToArray();
            int[] order = Enumerable.Range(0, found.Count).OrderBy(i => boxes[i].Left).ToArray();
            var parent = Enumerable.Range(0, found.Count).ToArray();
            int Root(int i)
            {
                while (parent[i] != i)
                    i = parent[i] = parent[parent[i]];
                return i;
            }
            for (int a = 0; a < order.Length; ++a)
            {
                Rectangle box = boxes[order[a]];
                for (int b = a + 1; b < order.Length && boxes[order[b]].Left <= box.Right; ++b)
                {
                    if (box.IntersectsWith(boxes[order[b]]))
                        parent[Root(order[a])] = Root(order[b]);
                }
            }
            return Enumerable.Range(0, found.Count).GroupBy(Root).Select(g => g.Select(i => found[i]).ToList());
        }
    }
}
